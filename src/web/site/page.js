'use strict';

// The page's side of Mirator: it owns the canvases, the buttons, the audio and the error box,
// turns the user's pointer, key and button events into calls on the program, and draws what the
// program asks for. It decides nothing about what the program does.
const MiratorPage = (() => {
  const forms = []; // by the program's form number: {root, canvas, context, buttons}
  const pictures = []; // by picture number: a canvas holding the picture at natural size
  let held = null; // the one pointer holding a form: {form, pointerId, buttons}
  let ended = false;

  // Mouse buttons as the program counts them (left 1, right 2, middle 4), which are the low
  // three bits of PointerEvent.buttons; pen and touch contact count as the left button.
  const kButtonBits = 7;
  const kPress = 0;
  const kMove = 1;
  const kRelease = 2;

  function program() {
    return Module;
  }

  function shiftState(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  }

  // The device pixel under the pointer, counted from the canvas's corner, which lies on a whole
  // device pixel.
  function devicePoint(form, event) {
    const box = form.canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return [Math.floor(event.clientX * ratio) - Math.round(box.left * ratio),
      Math.floor(event.clientY * ratio) - Math.round(box.top * ratio)];
  }

  function send(id, action, buttons, event) {
    const [x, y] = devicePoint(forms[id], event);
    program()._mirator_pointer(id, action, buttons, shiftState(event), x, y);
  }

  // Presses and releases of each button since the last event of the holding pointer: a second
  // mouse button arrives as a move.
  function followButtons(id, event) {
    const now = event.buttons & kButtonBits;
    for (const bit of [1, 2, 4]) {
      if ((now & bit) && !(held.buttons & bit)) {
        held.buttons |= bit;
        send(id, kPress, bit, event);
      } else if (!(now & bit) && (held.buttons & bit)) {
        held.buttons &= ~bit;
        send(id, kRelease, bit, event);
      }
      if (held === null) {
        return;
      }
    }
    if (held.buttons === 0) {
      held = null;
    }
  }

  function listenToPointer(id, canvas) {
    canvas.addEventListener('pointerdown', (event) => {
      if (ended || (held !== null && held.pointerId !== event.pointerId)) {
        return; // one pointer at a time
      }
      if (held === null) {
        if ((event.buttons & kButtonBits) === 0) {
          return;
        }
        held = {form: id, pointerId: event.pointerId, buttons: 0};
        canvas.setPointerCapture(event.pointerId);
      }
      followButtons(id, event);
    });
    canvas.addEventListener('pointermove', (event) => {
      if (ended) {
        return;
      }
      if (held === null) {
        if (event.pointerType === 'mouse') {
          send(id, kMove, 0, event);
        }
        return;
      }
      if (held.pointerId !== event.pointerId) {
        return;
      }
      if (event.button >= 0) {
        followButtons(id, event);
      } else {
        send(id, kMove, held.buttons, event);
      }
    });
    canvas.addEventListener('pointerup', (event) => {
      if (!ended && held !== null && held.pointerId === event.pointerId) {
        followButtons(id, event);
      }
    });
    // The hold ends without a release when the pointer is taken away.
    const lost = (event) => {
      if (held !== null && held.pointerId === event.pointerId) {
        held = null;
        if (!ended) {
          program()._mirator_cancel_hold(id);
        }
      }
    };
    canvas.addEventListener('pointercancel', lost);
    canvas.addEventListener('lostpointercapture', lost);
    // Every mouse button is the program's: no context menu (the page's mousedown handler below
    // keeps auto-scroll, selection and focus changes away).
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('dragstart', (event) => event.preventDefault());
  }

  // Keys go to the window shown last, wherever the page's focus is.
  let keyForm = -1;

  function onKey(event) {
    if (ended) {
      event.preventDefault();
      return;
    }
    if (keyForm < 0 || event.ctrlKey || event.altKey || event.metaKey) {
      return;
    }
    if (event.key === 'Tab') {
      // The focus goes round the form's buttons in their tab order and never leaves the form.
      event.preventDefault();
      program()._mirator_tab(keyForm, event.shiftKey ? 1 : 0);
    } else if (event.key === 'Enter' && event.repeat) {
      event.preventDefault(); // a held Enter presses a button once
    }
  }
  document.addEventListener('keydown', onKey);
  // A press anywhere but on a button leaves the keyboard focus where it is, as in a window.
  document.addEventListener('mousedown', (event) => {
    if (!(event.target instanceof HTMLButtonElement)) {
      event.preventDefault();
    }
  });

  function createForm(id) {
    const root = document.createElement('div');
    root.className = 'form';
    root.hidden = true;
    root.tabIndex = -1;
    const canvas = document.createElement('canvas');
    root.append(canvas);
    document.getElementById('app').append(root);
    forms[id] = {root, canvas, context: null, buttons: []};
    listenToPointer(id, canvas);
  }

  function addButton(id, index, caption, family, bold) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = caption;
    // The stand-ins where the font itself is missing, as on Linux.
    button.style.fontFamily = `"${family}", "Liberation Sans", "DejaVu Sans", sans-serif`;
    button.style.fontWeight = bold ? '700' : '400';
    button.addEventListener('click', () => {
      if (!ended) {
        program()._mirator_click(id, index);
      }
    });
    button.addEventListener('focus', () => program()._mirator_focus(id, index));
    forms[id].root.append(button);
    forms[id].buttons[index] = button;
  }

  function placeForm(id, left, top, width, height, deviceWidth, deviceHeight) {
    const form = forms[id];
    Object.assign(form.root.style, {
      left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`,
    });
    Object.assign(form.canvas.style, {width: `${width}px`, height: `${height}px`});
    if (form.canvas.width !== deviceWidth || form.canvas.height !== deviceHeight ||
        form.context === null) {
      form.canvas.width = deviceWidth;
      form.canvas.height = deviceHeight;
      form.context = form.canvas.getContext('2d');
    }
    // Pictures are stretched to whole device pixels by repeating pixels, never by blending.
    form.context.imageSmoothingEnabled = false;
  }

  function placeButton(id, index, left, top, width, height, fontPixels) {
    Object.assign(forms[id].buttons[index].style, {
      left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`,
      fontSize: `${fontPixels}px`,
    });
  }

  function setButtonEnabled(id, index, enabled) {
    forms[id].buttons[index].disabled = !enabled;
  }

  function focus(id, index) {
    const form = forms[id];
    (index >= 0 ? form.buttons[index] : form.root).focus();
  }

  function showForm(id, shown) {
    forms[id].root.hidden = !shown;
    if (shown) {
      keyForm = id;
    } else if (keyForm === id) {
      keyForm = -1;
    }
  }

  function definePicture(index, rgba, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    pictures[index] = canvas;
  }

  function beginPaint(id, x, y, width, height) {
    const context = forms[id].context;
    context.save();
    context.beginPath();
    context.rect(x, y, width, height);
    context.clip();
    context.clearRect(x, y, width, height);
  }

  function drawPicture(id, index, x, y, width, height) {
    forms[id].context.drawImage(pictures[index], x, y, width, height);
  }

  function endPaint(id) {
    forms[id].context.restore();
  }

  // Sound ------------------------------------------------------------------------------------
  // Browsers let a page make sound only after the user has done something on it: the first
  // press or key creates the audio context, and fetches the shot sound once it is known.
  const sound = {context: null, buffers: new Map(), loading: new Map(), source: null, turn: 0};

  function unlockAudio() {
    try {
      if (sound.context === null) {
        sound.context = new AudioContext();
      }
      if (sound.context.state === 'suspended') {
        sound.context.resume().catch(() => {});
      }
    } catch (error) {
      sound.context = null; // no audio output: shots stay silent
    }
  }

  function loadSound(fileName) {
    if (sound.context === null) {
      return Promise.resolve(null);
    }
    if (!sound.loading.has(fileName)) {
      const loading = fetch(fileName)
          .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject()))
          .then((data) => sound.context.decodeAudioData(data))
          .then((buffer) => {
            sound.buffers.set(fileName, buffer);
            return buffer;
          })
          .catch(() => null)
          .finally(() => sound.loading.delete(fileName));
      sound.loading.set(fileName, loading);
    }
    return sound.loading.get(fileName);
  }

  function startSound(buffer) {
    if (sound.source !== null) {
      try {
        sound.source.stop();
      } catch (error) {
        // it had ended
      }
    }
    const source = sound.context.createBufferSource();
    source.buffer = buffer;
    source.connect(sound.context.destination);
    source.start();
    sound.source = source;
  }

  // Stops a shot sound that still plays; a missing file plays nothing and is fetched anew next
  // time.
  function playSound(fileName) {
    try {
      playSoundFile(fileName);
    } catch (error) {
      // no audio output: the shot stays silent
    }
  }

  function playSoundFile(fileName) {
    unlockAudio();
    if (sound.context === null) {
      return;
    }
    const turn = ++sound.turn;
    const ready = sound.buffers.get(fileName);
    if (ready) {
      startSound(ready);
      return;
    }
    loadSound(fileName).then((buffer) => {
      if (buffer !== null && turn === sound.turn) {
        startSound(buffer);
      }
    });
  }

  function prepareSound(fileName) {
    sound.wanted = fileName;
    if (sound.context !== null) {
      loadSound(fileName);
    }
  }

  for (const gesture of ['pointerdown', 'keydown']) {
    window.addEventListener(gesture, () => {
      unlockAudio();
      if (sound.wanted && !sound.buffers.has(sound.wanted)) {
        loadSound(sound.wanted);
      }
    }, {capture: true});
  }

  // Errors and the end ---------------------------------------------------------------------

  function endProgram() {
    ended = true;
    held = null;
    document.getElementById('app').hidden = true;
  }

  // The program takes no further input; once the box is closed its windows are gone.
  function showError(message) {
    ended = true;
    for (const form of forms) {
      if (form && held !== null && form.canvas.hasPointerCapture(held.pointerId)) {
        form.canvas.releasePointerCapture(held.pointerId);
      }
    }
    held = null;
    const box = document.getElementById('error-box');
    document.getElementById('error-message').textContent = message;
    box.addEventListener('close', endProgram, {once: true});
    box.showModal();
  }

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

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }

  return {
    createForm, addButton, placeForm, placeButton, setButtonEnabled, focus, showForm,
    definePicture, beginPaint, drawPicture, endPaint, playSound, prepareSound, showError,
    endProgram,
    viewportWidth: () => window.innerWidth,
    viewportHeight: () => window.innerHeight,
    devicePixelRatio: () => window.devicePixelRatio || 1,
  };
})();
