// The panel's experiments, off the page's thread. This worker's script is the program's module
// (createLinesim) followed by this file; the page hands it the module's compiled WebAssembly,
// and the module is started without its main: only the panel's calls
// (explore/workercalls.cpp) are made. Each request holds the figures as the batch program's
// options; the answer is the C++ half's JSON, passed on as text.
(function () {
  'use strict';

  let module = null;
  let waiting = [];

  // The figures into the request buffer: each option ended by a NUL byte, the list by an
  // empty one. Returns false when they do not fit.
  function put(figures) {
    const buffer = module._linesim_explorerequest();
    const size = module._linesim_explorerequestsize();
    let at = 0;
    for (const figure of figures) {
      const bytes = new TextEncoder().encode(figure);
      if (bytes.includes(0) || at + bytes.length + 2 > size) return false;
      module.HEAPU8.set(bytes, buffer + at);
      at += bytes.length;
      module.HEAPU8[buffer + at++] = 0;
    }
    module.HEAPU8[buffer + at] = 0;
    return true;
  }

  function answer(request) {
    const started = performance.now();
    let text;
    let trace = null;
    if (!put(request.figures)) {
      text = JSON.stringify({ toolong: true });
    } else if (request.document !== undefined) {
      text = module.UTF8ToString(module._linesim_exploredocument(request.document));
    } else {
      text = module.UTF8ToString(module._linesim_explore());
      const at = module._linesim_exploretrace() / 8;
      trace = module.HEAPF64.slice(at, at + module._linesim_exploretracesize());
    }
    const ms = performance.now() - started;
    self.postMessage({ id: request.id, text: text, trace: trace, ms: ms }, trace ? [trace.buffer] : []);
  }

  self.onmessage = function (event) {
    const message = event.data;
    if (message.code) {
      createLinesim({
        noInitialRun: true,
        print: function () {},
        printErr: function () {},
        instantiateWasm: function (imports, receive) {
          WebAssembly.instantiate(message.code, imports).then(function (instance) {
            receive(instance, message.code);
          }, function (error) {
            self.postMessage({ failed: String(error) });
          });
          return {};
        },
      }).then(function (m) {
        module = m;
        // The batch program's refusals in the page's language.
        put([message.language]);
        module._linesim_explorelanguage();
        self.postMessage({ figures: module.UTF8ToString(module._linesim_explorefigures()) });
        const queued = waiting;
        waiting = [];
        for (const request of queued) answer(request);
      }, function (error) {
        self.postMessage({ failed: String(error) });
      });
      return;
    }
    if (module) {
      answer(message);
    } else {
      waiting.push(message);
    }
  };
})();
