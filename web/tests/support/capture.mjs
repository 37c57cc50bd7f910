// Capturing what a page sends to its speakers: every node connected to an audio context's
// destination is also tapped, 4096 frames at a time, after everything the page does to it.
import fs from 'node:fs';

// Before the page's scripts: whatever reaches an audio context's destination is also copied
// into window.__capture, 4096 frames at a time.
export function instrument() {
  window.__capture = { rate: 0, left: [], right: [] };
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !this.__tap) {
      const ctx = this.context;
      let tap = taps.get(ctx);
      if (!tap) {
        tap = ctx.createScriptProcessor(4096, 2, 2);
        tap.__tap = true;
        const mute = ctx.createGain();
        mute.gain.value = 0;
        mute.__tap = true;
        tap.onaudioprocess = (e) => {
          window.__capture.rate = ctx.sampleRate;
          window.__capture.left.push(new Float32Array(e.inputBuffer.getChannelData(0)));
          window.__capture.right.push(new Float32Array(e.inputBuffer.getChannelData(1)));
        };
        connect.call(tap, mute);
        connect.call(mute, ctx.destination);
        taps.set(ctx, tap);
      }
      connect.call(this, tap);
    }
    return connect.call(this, target, ...rest);
  };
}

export function joined(chunks) {
  const out = new Float32Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) { out.set(c, at); at += c.length; }
  return out;
}

export function writeWav(file, rate, left, right) {
  const frames = left.length;
  const b = Buffer.alloc(44 + frames * 8);
  b.write('RIFF', 0); b.writeUInt32LE(36 + frames * 8, 4); b.write('WAVE', 8); b.write('fmt ', 12);
  b.writeUInt32LE(16, 16); b.writeUInt16LE(3, 20); b.writeUInt16LE(2, 22); b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate * 8, 28); b.writeUInt16LE(8, 32); b.writeUInt16LE(32, 34); b.write('data', 36);
  b.writeUInt32LE(frames * 8, 40);
  for (let i = 0; i < frames; ++i) { b.writeFloatLE(left[i], 44 + i * 8); b.writeFloatLE(right[i], 48 + i * 8); }
  fs.writeFileSync(file, b);
}

// The capture so far as two Float32Arrays and its rate.
export async function captured(page) {
  const c = await page.evaluate(() => ({
    rate: window.__capture.rate,
    left: window.__capture.left.map((x) => Array.from(x)),
    right: window.__capture.right.map((x) => Array.from(x)),
  }));
  return {
    rate: c.rate,
    left: joined(c.left.map((x) => Float32Array.from(x))),
    right: joined(c.right.map((x) => Float32Array.from(x))),
  };
}
