// The lasting store of a page: the data folder lives in memory and is copied to IndexedDB (the
// layout emscripten's IDBFS reads back at start). The copy is written by us rather than by
// FS.syncfs: syncfs reads IndexedDB first and writes in a later callback, which never runs when
// the page is going away, and an older copy still in flight could land after a newer one. Here
// every copy is issued at once, in one transaction, in order.
Module.skyhopStorage = {
  dir: null,
  known: new Map(),  // path -> mtime of what IndexedDB holds
  lastStore: 0,

  // Mounts `dir`, reads it back from IndexedDB, then calls `ready`.
  mount: function(dir, ready) {
    const self = Module.skyhopStorage;
    self.dir = dir;
    try { FS.mkdir(dir); } catch (e) {}
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function(err) {
      if (err) console.warn('storage: could not read the saved store', err);
      self.walk(function(path, st) { self.known.set(path, st.mtime.getTime()); });
      self.lastStore = Date.now();
      ready();
    });
  },

  walk: function(visit) {
    const self = Module.skyhopStorage;
    const go = function(dir) {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const st = FS.stat(path);
        visit(path, st);
        if (FS.isDir(st.mode)) go(path);
      }
    };
    go(self.dir);
  },

  // Copies what changed since the last copy; false when IndexedDB is not open (nothing was read).
  store: function() {
    const self = Module.skyhopStorage;
    const db = self.dir && IDBFS.dbs[self.dir];
    if (!db) return false;
    const started = Date.now();
    let tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      console.warn('storage: could not save', e);
      return false;
    }
    const files = tx.objectStore(IDBFS.DB_STORE_NAME);
    const seen = new Map();
    self.walk(function(path, st) {
      const mtime = st.mtime.getTime();
      seen.set(path, mtime);
      // A write in the same millisecond as the last copy leaves the time as it was.
      if (self.known.get(path) === mtime && mtime < self.lastStore) return;
      const entry = {timestamp: st.mtime, mode: st.mode};
      if (FS.isFile(st.mode)) entry.contents = FS.readFile(path);
      files.put(entry, path);
    });
    for (const path of self.known.keys())
      if (!seen.has(path)) files.delete(path);
    tx.onerror = function(e) { console.warn('storage: could not save', tx.error); e.preventDefault(); };
    if (tx.commit) tx.commit();  // hand it to the browser now: the page may be going away
    self.known = seen;
    self.lastStore = started;
    return true;
  },
};
