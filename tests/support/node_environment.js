// Linked before a test program built for WebAssembly: node's environment becomes the
// program's, so that getenv sees MIXCAL_TEST_SCALE and MIXCAL_TEST_SEED.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) {
    ENV[name] = process.env[name];
  }
});
