'use strict';

// The page's side of Mirator: it owns the canvases, the buttons, the audio and the error box,
// turns the user's pointer, key and button events into calls on the program, and draws what the
// program asks for. It decides nothing about what the program does.
//
// The site's page.js is this file followed by drawing.js, pointer.js, keys.js and sound.js, one
// script, so that the page asks for one file. This one holds what the parts share; each of the
// others adds its calls to MiratorPage, by which names the program calls them.
const MiratorPage = {
  forms: [], // by the program's form number: {root, canvas, context, buttons}
  ended: false, // after the error box or the end: no further input reaches the program

  program() {
    return Module;
  },

  viewportWidth: () => window.innerWidth,
  viewportHeight: () => window.innerHeight,
  devicePixelRatio: () => window.devicePixelRatio || 1,
};

(() => {
  const page = MiratorPage;

  // Errors and the end ---------------------------------------------------------------------

  page.endProgram = () => {
    page.ended = true;
    page.dropHold();
    document.getElementById('app').hidden = true;
  };

  // The program takes no further input; once the box is closed its windows are gone.
  page.showError = (message) => {
    page.ended = true;
    page.dropHold();
    const box = document.getElementById('error-box');
    document.getElementById('error-message').textContent = message;
    box.addEventListener('close', page.endProgram, {once: true});
    box.showModal();
  };

  // The viewport ---------------------------------------------------------------------------

  function viewportChanged() {
    if (typeof Module !== 'undefined' && Module._mirator_viewport_changed) {
      Module._mirator_viewport_changed();
    }
  }

  // A new device pixel ratio (another screen, zoom) comes without a resize in some browsers.
  function watchPixelRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener('change', () => {
      viewportChanged();
      watchPixelRatio();
    }, {once: true});
  }
  window.addEventListener('resize', viewportChanged);
  watchPixelRatio();

  // Offline use ----------------------------------------------------------------------------

  // The service worker fetches the whole site again to keep it: only once the program has
  // drawn its first window and the page has loaded, so that it takes nothing from the start.
  let started = false;
  let loaded = document.readyState === 'complete';

  function keepSite() {
    if (started && loaded && 'serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }
  page.programStarted = () => {
    started = true;
    keepSite();
  };
  window.addEventListener('load', () => {
    loaded = true;
    keepSite();
  });
})();

// The program's module is fetched and compiled by index.html's first script, as soon as the page is
// parsed, while this script and mirator.js are still on their way; mirator.js only instantiates
// it. (A preload link would start the download as soon, but WebKit does not hand its download to
// the fetch: it loads it twice.) Where the server does not say application/wasm, the module is
// compiled from its bytes.
const miratorModule = (() => {
  const download = () => fetch('mirator.wasm', {credentials: 'same-origin'});
  const fromBytes = () => download()
      .then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes));
  const early = window.miratorModuleEarly;
  if (early) {
    return early.catch(fromBytes);
  }
  return 'compileStreaming' in WebAssembly ?
    WebAssembly.compileStreaming(download()).catch(fromBytes) : fromBytes();
})();

// The program, which mirator.js fills in. When main has returned, the start window is drawn.
var Module = {
  instantiateWasm(imports, receive) {
    miratorModule
        .then((module) => WebAssembly.instantiate(module, imports)
            .then((instance) => receive(instance, module)))
        .catch((error) => console.error('Mirator cannot start:', error));
    return {};
  },
  postRun: [() => MiratorPage.programStarted()],
};
