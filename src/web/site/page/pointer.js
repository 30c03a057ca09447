'use strict';

// Pointer input: mouse (every button), pen and touch on a form's canvas become presses, moves and
// releases in the program, one pointer at a time, held by the canvas it went down on.
(() => {
  const page = MiratorPage;
  let held = null; // the one pointer holding a form: {form, pointerId, buttons}

  // Mouse buttons as the program counts them (left 1, right 2, middle 4), which are the low
  // three bits of PointerEvent.buttons; pen and touch contact count as the left button.
  const kButtonBits = 7;
  const kPress = 0;
  const kMove = 1;
  const kRelease = 2;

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
    const [x, y] = devicePoint(page.forms[id], event);
    page.program()._mirator_pointer(id, action, buttons, shiftState(event), x, y);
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

  page.listenToPointer = (id, canvas) => {
    canvas.addEventListener('pointerdown', (event) => {
      if (page.ended || (held !== null && held.pointerId !== event.pointerId)) {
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
      if (page.ended) {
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
      if (!page.ended && held !== null && held.pointerId === event.pointerId) {
        followButtons(id, event);
      }
    });
    // The hold ends without a release when the pointer is taken away.
    const lost = (event) => {
      if (held !== null && held.pointerId === event.pointerId) {
        held = null;
        if (!page.ended) {
          page.program()._mirator_cancel_hold(id);
        }
      }
    };
    canvas.addEventListener('pointercancel', lost);
    canvas.addEventListener('lostpointercapture', lost);
    // Every mouse button is the program's: no context menu (the mousedown handler below keeps
    // auto-scroll, selection and focus changes away).
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('dragstart', (event) => event.preventDefault());
  };

  // Lets go of a held pointer without telling the program, which takes no more input.
  page.dropHold = () => {
    for (const form of page.forms) {
      if (form && held !== null && form.canvas.hasPointerCapture(held.pointerId)) {
        form.canvas.releasePointerCapture(held.pointerId);
      }
    }
    held = null;
  };

  // A press anywhere but on a button leaves the keyboard focus where it is, as in a window.
  document.addEventListener('mousedown', (event) => {
    if (!(event.target instanceof HTMLButtonElement)) {
      event.preventDefault();
    }
  });
})();
