// Reads the PNGs Chromium's screenshots make (8-bit RGB or RGBA, not interlaced) into pixels,
// and compares two pictures block by block.
import { inflateSync } from 'node:zlib';

export function readPng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, colour ${colour})`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Mean colour of `block` x `block` squares of two same-sized pictures: the share of squares
// whose colours differ by more than `tolerance` in some channel. Small details (edges drawn at
// another resolution) stay within a square; a moved or missing piece does not.
export function blockDifference(a, b, block, tolerance) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  const means = (img, bx, by) => {
    const sum = [0, 0, 0];
    for (let y = by; y < by + block; ++y)
      for (let x = bx; x < bx + block; ++x)
        for (let k = 0; k < 3; ++k) sum[k] += img.pixels[(y * img.width + x) * img.channels + k];
    return sum.map((s) => s / (block * block));
  };
  let differing = 0, total = 0;
  for (let by = 0; by + block <= a.height; by += block) {
    for (let bx = 0; bx + block <= a.width; bx += block) {
      const ma = means(a, bx, by), mb = means(b, bx, by);
      if (ma.some((v, k) => Math.abs(v - mb[k]) > tolerance)) ++differing;
      ++total;
    }
  }
  return total ? differing / total : 1;
}
