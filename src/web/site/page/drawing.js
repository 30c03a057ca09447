'use strict';

// The forms on the page: a canvas each with the buttons over it, placed and sized as the program
// says, and the pictures it draws on them.
(() => {
  const page = MiratorPage;
  const pictures = []; // by picture number: a canvas holding the picture at natural size

  page.createForm = (id) => {
    const root = document.createElement('div');
    root.className = 'form';
    root.hidden = true;
    root.tabIndex = -1;
    const canvas = document.createElement('canvas');
    root.append(canvas);
    document.getElementById('app').append(root);
    page.forms[id] = {root, canvas, context: null, buttons: []};
    page.listenToPointer(id, canvas);
  };

  page.addButton = (id, index, caption, family, bold) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = caption;
    // The stand-ins where the font itself is missing, as on Linux.
    button.style.fontFamily = `"${family}", "Liberation Sans", "DejaVu Sans", sans-serif`;
    button.style.fontWeight = bold ? '700' : '400';
    button.addEventListener('click', () => {
      if (!page.ended) {
        page.program()._mirator_click(id, index);
      }
    });
    button.addEventListener('focus', () => page.program()._mirator_focus(id, index));
    page.forms[id].root.append(button);
    page.forms[id].buttons[index] = button;
  };

  page.placeForm = (id, left, top, width, height, deviceWidth, deviceHeight) => {
    const form = page.forms[id];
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
  };

  page.placeButton = (id, index, left, top, width, height, fontPixels) => {
    Object.assign(page.forms[id].buttons[index].style, {
      left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`,
      fontSize: `${fontPixels}px`,
    });
  };

  page.setButtonEnabled = (id, index, enabled) => {
    page.forms[id].buttons[index].disabled = !enabled;
  };

  page.focus = (id, index) => {
    const form = page.forms[id];
    (index >= 0 ? form.buttons[index] : form.root).focus();
  };

  page.showForm = (id, shown) => {
    page.forms[id].root.hidden = !shown;
    page.keysGoTo(id, shown);
  };

  page.definePicture = (index, rgba, width, height) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    pictures[index] = canvas;
  };

  page.beginPaint = (id, x, y, width, height) => {
    const context = page.forms[id].context;
    context.save();
    context.beginPath();
    context.rect(x, y, width, height);
    context.clip();
    context.clearRect(x, y, width, height);
  };

  page.drawPicture = (id, index, x, y, width, height) => {
    page.forms[id].context.drawImage(pictures[index], x, y, width, height);
  };

  page.endPaint = (id) => {
    page.forms[id].context.restore();
  };
})();
