// Makes mixcal-program.js, the one script that holds the page's program: the
// Emscripten glue (mixcal.js) and the worker's script as text, from which the page makes
// each run's worker, and mixcal.wasm as base64. A page opened from a file: address may
// load a script but not fetch a file, so the page loads this script and fetches
// nothing.
//
//   node bundle-program.js GLUE WORKER WASM OUTPUT
'use strict';
const fs = require('fs');

const [glue, worker, wasm, output] = process.argv.slice(2);
const text = (file) => JSON.stringify(fs.readFileSync(file, 'utf8'));
fs.writeFileSync(output,
  '// Generated from mixcal.js, mixcal-worker.js and mixcal.wasm (web/bundle-program.js).\n' +
  `self.mixcalProgram = {\n  glue: ${text(glue)},\n  worker: ${text(worker)},\n` +
  `  wasm: "${fs.readFileSync(wasm).toString('base64')}"\n};\n`);
