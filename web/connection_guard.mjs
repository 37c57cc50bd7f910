// Keeps an HTTP server answerable whatever its clients do: at most `maxConnections` sockets
// are held; a newcomer that finds them all taken closes the socket that has waited longest
// without a complete request (a half-sent request or an idle kept-alive one), or is itself
// closed when every socket is being answered. A request head still incomplete after
// `requestTimeoutMs` (counted from the connection or the end of the last answer, so a request
// sent a byte at a time gains nothing), an idle kept-alive socket after `idleTimeoutMs`, and an
// answer whose reader has taken nothing for `stallTimeoutMs` close their socket.
export const GUARD_DEFAULTS = { maxConnections: 512, requestTimeoutMs: 10000, idleTimeoutMs: 5000, stallTimeoutMs: 10000 };

export function guardConnections(server, options = {}) {
  const limits = { ...GUARD_DEFAULTS, ...options };
  const { maxConnections, requestTimeoutMs, idleTimeoutMs, stallTimeoutMs } = limits;
  // Sockets without a request being answered, the longest waiting first.
  const waiting = new Map();   // socket -> { since, idle }
  // Sockets being answered, with the progress of their writes.
  const busy = new Map();      // socket -> { requests, res (the latest), written, since }
  const counts = { evicted: 0, refused: 0, timedOut: 0, stalled: 0 };

  const wait = (socket, idle) => {
    busy.delete(socket);
    waiting.set(socket, { since: Date.now(), idle });
  };
  const drop = (socket, why) => {
    waiting.delete(socket);
    busy.delete(socket);
    ++counts[why];
    socket.destroy();
  };

  server.on('connection', (socket) => {
    if (waiting.size + busy.size >= maxConnections) {
      const oldest = waiting.keys().next().value;
      if (oldest) drop(oldest, 'evicted');
      else {
        ++counts.refused;
        socket.destroy();
        return;
      }
    }
    wait(socket, false);
    socket.once('close', () => {
      waiting.delete(socket);
      busy.delete(socket);
    });
  });

  server.on('request', (req, res) => {
    const socket = req.socket;
    if (socket.destroyed) return;
    const entry = busy.get(socket) ?? { requests: 0, written: socket.bytesWritten, since: Date.now() };
    ++entry.requests;
    entry.res = res;
    waiting.delete(socket);
    busy.set(socket, entry);
    res.once('close', () => {
      if (--entry.requests === 0 && !socket.destroyed && busy.has(socket)) wait(socket, true);
    });
  });

  const sweepMs = Math.max(5, Math.min(requestTimeoutMs, idleTimeoutMs, stallTimeoutMs) / 4);
  const sweep = setInterval(() => {
    const now = Date.now();
    for (const [socket, w] of waiting) {
      if (now - w.since >= (w.idle ? idleTimeoutMs : requestTimeoutMs)) drop(socket, 'timedOut');
    }
    for (const [socket, b] of busy) {
      // bytesWritten counts what is queued too, so it stands still only while the reader
      // stalls (or before the answer starts: the server's own work is no stall).
      if (socket.bytesWritten !== b.written || !b.res.headersSent) {
        b.written = socket.bytesWritten;
        b.since = now;
      } else if (now - b.since >= stallTimeoutMs) {
        drop(socket, 'stalled');
      }
    }
  }, sweepMs);
  sweep.unref();
  server.once('close', () => clearInterval(sweep));

  return {
    limits,
    // What is held now and what has been closed so far, by reason.
    stats: () => ({ held: waiting.size + busy.size, waiting: waiting.size, busy: busy.size, ...counts }),
    closeAll: () => {
      for (const socket of [...waiting.keys(), ...busy.keys()]) socket.destroy();
    },
  };
}
