#!/usr/bin/python3
"""Figures of a recording (a WAV of the game, float or 16-bit, any channels): integrated
loudness (ITU-R BS.1770: K-weighting, 400 ms blocks, absolute and relative gates), sample and
true peak (4x oversampled), the share of energy between 300 Hz and 8 kHz, the L/R level
difference of each loud moment, the period at which it repeats (a music loop), and a
spectrogram PNG.

  scripts/sound_report.py FILE.wav [--spectrogram OUT.png] [--from S] [--to S] [--json]
                                   [--placed S1,S2,...] [--loop]

--placed: the L/R difference (dB, left minus right) of the 150 ms after each given second.
--loop: the shortest lag (2..70 s) at which the recording repeats itself (correlation > 0.98).
Python with numpy/scipy/matplotlib from Debian (scripts/common.sh: SOUND_TOOL_PACKAGES)."""
import argparse
import json
import struct
import sys

import numpy as np
from scipy import signal


def read_wav(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise SystemExit(f'sound_report: {path} is not a WAV file')
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if cid == b'fmt ':
            tag, channels, rate = struct.unpack('<HHI', body[:8])
            bits = struct.unpack('<H', body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack('<H', body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b'data' and fmt:
            tag, channels, rate, bits = fmt
            if tag == 3 and bits == 32:
                samples = np.frombuffer(body[:len(body) // 4 * 4], dtype='<f4').astype(np.float64)
            elif tag == 1 and bits == 16:
                samples = np.frombuffer(body[:len(body) // 2 * 2], dtype='<i2').astype(np.float64) / 32768.0
            else:
                raise SystemExit(f'sound_report: {path}: format {tag}/{bits} bits not read')
            samples = samples[:len(samples) // channels * channels].reshape(-1, channels)
        at += 8 + size + (size & 1)
    if samples is None:
        raise SystemExit(f'sound_report: {path} has no sound data')
    return samples, fmt[2]


def k_weighting(rate):
    """The two biquads of BS.1770 (a high shelf, then a high-pass) designed for `rate`."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = np.array([vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k]) / a0
    shelf_a = np.array([1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    hp_a = np.array([1, 2 * (k * k - 1) / (1 + k / q + k * k), (1 - k / q + k * k) / (1 + k / q + k * k)])
    hp_b = np.array([1, -2, 1])
    return (shelf_b, shelf_a), (hp_b, hp_a)


def integrated_lufs(x, rate):
    (b1, a1), (b2, a2) = k_weighting(rate)
    y = signal.lfilter(b2, a2, signal.lfilter(b1, a1, x, axis=0), axis=0)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(y) < block:
        return float('-inf')
    power = np.square(y)
    csum = np.vstack([np.zeros((1, y.shape[1])), np.cumsum(power, axis=0)])
    starts = np.arange(0, len(y) - block + 1, hop)
    z = (csum[starts + block] - csum[starts]) / block   # mean square per channel per block
    loud = z.sum(axis=1)                                 # channel weights 1 (L, R)
    with np.errstate(divide='ignore'):
        lk = -0.691 + 10 * np.log10(loud)
    kept = loud[lk > -70]
    if len(kept) == 0:
        return float('-inf')
    relative = -0.691 + 10 * np.log10(kept.mean()) - 10
    with np.errstate(divide='ignore'):
        kept = kept[-0.691 + 10 * np.log10(kept) > relative]
    return float(-0.691 + 10 * np.log10(kept.mean()))


def db(v):
    return float(20 * np.log10(v)) if v > 0 else float('-inf')


def true_peak(x):
    return max(float(np.max(np.abs(signal.resample_poly(x[:, c], 4, 1)))) for c in range(x.shape[1]))


def band_share(x, rate, low=300.0, high=8000.0):
    mono = x.mean(axis=1)
    f, p = signal.welch(mono, rate, nperseg=8192)
    total = p.sum()
    return float(p[(f >= low) & (f <= high)].sum() / total) if total > 0 else 0.0


def lr_difference(x, rate, at, seconds=0.15):
    a, b = int(at * rate), int((at + seconds) * rate)
    seg = x[a:b]
    if seg.shape[1] < 2 or len(seg) == 0:
        return 0.0
    rms = np.sqrt(np.mean(np.square(seg), axis=0))
    return db(rms[0]) - db(rms[1])


def loop_period(x, rate, low=2.0, high=70.0):
    """The shortest lag at which the envelope (5 ms RMS) repeats itself (correlation above 0.9
    and within 2 % of the best lag's), with that correlation; (None, best) when nothing repeats."""
    hop = rate // 200
    mono = x.mean(axis=1)
    n = len(mono) // hop
    env = np.sqrt(np.mean(np.square(mono[:n * hop].reshape(n, hop)), axis=1))
    env = env - env.mean()
    corr = []
    lags = range(int(low * 200), min(int(high * 200), n // 2))
    for lag in lags:
        a, b = env[:-lag], env[lag:]
        d = np.sqrt(np.dot(a, a) * np.dot(b, b))
        corr.append(np.dot(a, b) / d if d > 0 else 0.0)
    if not corr:
        return None, 0.0
    corr = np.array(corr)
    best = float(corr.max())
    if best < 0.9:
        return None, round(best, 3)
    first = int(np.argmax(corr >= best - 0.02))
    return (lags[0] + first) / 200.0, round(float(corr[first]), 3)


def spectrogram_png(x, rate, path, title):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    mono = x.mean(axis=1)
    f, t, s = signal.spectrogram(mono, rate, nperseg=2048, noverlap=1024)
    fig, ax = plt.subplots(figsize=(12, 4.5), dpi=100)
    with np.errstate(divide='ignore'):
        img = ax.pcolormesh(t, f / 1000, 10 * np.log10(s + 1e-14), shading='auto', vmin=-120, vmax=-30, cmap='magma')
    ax.set_ylim(0, rate / 2000)
    ax.set_xlabel('seconds')
    ax.set_ylabel('kHz')
    ax.set_title(title)
    for edge in (0.3, 8.0):
        ax.axhline(edge, color='cyan', lw=0.6, ls='--')
    fig.colorbar(img, ax=ax, label='dB')
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('wav')
    ap.add_argument('--spectrogram')
    ap.add_argument('--from', dest='start', type=float, default=0.0)
    ap.add_argument('--to', dest='end', type=float, default=None)
    ap.add_argument('--placed', default='')
    ap.add_argument('--loop', action='store_true')
    ap.add_argument('--json', action='store_true')
    a = ap.parse_args()
    x, rate = read_wav(a.wav)
    if x.shape[1] == 1:
        x = np.hstack([x, x])
    x = x[int(a.start * rate):int(a.end * rate) if a.end else None]
    out = {
        'seconds': round(len(x) / rate, 3),
        'rate': rate,
        'lufs_integrated': round(integrated_lufs(x, rate), 2),
        'sample_peak_dbfs': round(db(float(np.max(np.abs(x)))), 2),
        'true_peak_dbfs': round(db(true_peak(x)), 2),
        'band_300_8000_share': round(band_share(x, rate), 3),
        'below_250_share': round(1 - band_share(x, rate, 250.0, rate / 2) if len(x) else 0, 3),
        'above_11k_share': round(band_share(x, rate, 11000.0, rate / 2), 5),
        'lr_correlation': round(float(np.corrcoef(x[:, 0], x[:, 1])[0, 1]), 4) if np.std(x[:, 1]) > 0 else 1.0,
    }
    if a.placed:
        out['placed_lr_db'] = {s: round(lr_difference(x, rate, float(s) - a.start), 2) for s in a.placed.split(',')}
    if a.loop:
        out['loop_seconds'] = loop_period(x, rate)
    if a.spectrogram:
        spectrogram_png(x, rate, a.spectrogram, a.wav.split('/')[-1])
    if a.json:
        print(json.dumps(out))
    else:
        for k, v in out.items():
            print(f'{k:22} {v}')


if __name__ == '__main__':
    sys.exit(main())
