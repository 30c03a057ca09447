'use strict';

// Keys go to the window shown last, wherever the page's focus is: Tab goes round its buttons,
// and the buttons themselves take Space and Enter as the browser gives them.
(() => {
  const page = MiratorPage;
  let keyForm = -1;

  page.keysGoTo = (id, shown) => {
    if (shown) {
      keyForm = id;
    } else if (keyForm === id) {
      keyForm = -1;
    }
  };

  document.addEventListener('keydown', (event) => {
    if (page.ended) {
      event.preventDefault();
      return;
    }
    if (keyForm < 0 || event.ctrlKey || event.altKey || event.metaKey) {
      return;
    }
    if (event.key === 'Tab') {
      // The focus goes round the form's buttons in their tab order and never leaves the form.
      event.preventDefault();
      page.program()._mirator_tab(keyForm, event.shiftKey ? 1 : 0);
    } else if (event.key === 'Enter' && event.repeat) {
      event.preventDefault(); // a held Enter presses a button once
    }
  });
})();
