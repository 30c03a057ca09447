'use strict';

// The shot sound through Web Audio. Browsers let a page make sound only after the user has done
// something on it: the first press or key creates the audio context, and fetches the shot sound
// once it is known.
(() => {
  const page = MiratorPage;
  const sound = {context: null, buffers: new Map(), loading: new Map(), source: null, turn: 0};

  function unlockAudio() {
    try {
      if (sound.context === null) {
        const context = new AudioContext();
        // The audio device went away: that context stays silent. The next shot makes a new one,
        // which sounds wherever the browser has found a device again; decoded sounds are kept.
        context.addEventListener('error', () => {
          if (sound.context === context) {
            sound.context = null;
            sound.source = null;
          }
          context.close().catch(() => {});
        });
        sound.context = context;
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

  // Stops a shot sound that still plays; a missing file plays nothing and is fetched anew next
  // time.
  page.playSound = (fileName) => {
    try {
      playSoundFile(fileName);
    } catch (error) {
      // no audio output: the shot stays silent
    }
  };

  page.prepareSound = (fileName) => {
    sound.wanted = fileName;
    if (sound.context !== null) {
      loadSound(fileName);
    }
  };

  for (const gesture of ['pointerdown', 'keydown']) {
    window.addEventListener(gesture, () => {
      unlockAudio();
      if (sound.wanted && !sound.buffers.has(sound.wanted)) {
        loadSound(sound.wanted);
      }
    }, {capture: true});
  }
})();
