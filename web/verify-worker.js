// A second instance of the game, off the page's own, that checks a run's replay the way the
// desktop's `skyhop --verify-replay` does: the replay text comes in a message, the verdict
// (exit code and the verifier's line) goes back.
'use strict';
onmessage = e => {
  const lines = [];
  self.Module = {
    arguments: ['--verify-replay', '/replay.txt', '--content', '/content'],
    preRun: [() => FS.writeFile('/replay.txt', e.data)],
    print: text => lines.push(text),
    printErr: text => lines.push(text),
    skyhopVerified: code => postMessage({ok: code === 0, code, text: lines.join('\n')}),
  };
  importScripts('game.js', 'later.js');  // the whole content folder, as the desktop has it
};
