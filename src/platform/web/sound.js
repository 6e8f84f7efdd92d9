// The web kit's sounds on Web Audio. Each sound is decoded once by the
// browser and played on its own few voices in turn, like the desktop's play
// buffers. Browsers start audio only after a key press or a click: until
// then no sound plays and none is queued, so the music starts on the first
// frame after that input and the game never waits for it.
mergeInto(LibraryManager.library, {
  $ZKSound: {
    context: null,
    output: null,
    sounds: [],  // by handle - 1
    decoder: null,

    // Called from the page's first key press, click or touch.
    start: function() {
      if (ZKSound.context) {
        if (ZKSound.context.state === 'suspended') ZKSound.context.resume();
        return;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        ZKSound.context = new Context({latencyHint: 'interactive'});
      } catch (e) {
        return;
      }
      ZKSound.context.onstatechange = function() {
        if (ZKSound.context.state === 'running' && Module['zkSoundOn']) Module['zkSoundOn']();
      };
      if (ZKSound.context.state === 'running' && Module['zkSoundOn']) Module['zkSoundOn']();
      ZKSound.output = ZKSound.context.createGain();
      ZKSound.output.connect(ZKSound.context.destination);
      ZKSound.sounds.forEach(ZKSound.connect);
    },

    connect: function(sound) {
      if (!ZKSound.context || sound.gain) return;
      sound.gain = ZKSound.context.createGain();
      sound.gain.gain.value = sound.volume;
      sound.gain.connect(ZKSound.output);
    },

    // Plays now when the audio runs, the file is decoded and the handle is
    // known; otherwise nothing.
    live: function(handle) {
      var sound = ZKSound.sounds[handle - 1];
      if (!sound || !sound.buffer || !ZKSound.context) return null;
      if (ZKSound.context.state !== 'running') return null;
      ZKSound.connect(sound);
      return sound;
    },
  },

  // A pad press: browsers that take it for a gesture start the sound; the
  // page tells the player of the others how to start it.
  zk_sound_pad_pressed__deps: ['$ZKSound'],
  zk_sound_pad_pressed: function() {
    if (ZKSound.context && ZKSound.context.state === 'running') return;
    ZKSound.start();
    setTimeout(function() {
      var c = ZKSound.context;
      if ((!c || c.state !== 'running') && Module['zkSoundRefused']) Module['zkSoundRefused']();
    }, 500);
  },

  zk_sound_listen__deps: ['$ZKSound'],
  zk_sound_listen: function() {
    var first = function() { ZKSound.start(); };
    // The events each browser takes for a gesture (a touch counts once the
    // finger lifts).
    ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchstart', 'touchend',
     'click'].forEach(function(type) {
      window.addEventListener(type, first, true);
    });
    // A hidden page falls silent and its music stands still with the game.
    document.addEventListener('visibilitychange', function() {
      var c = ZKSound.context;
      if (!c) return;
      if (document.hidden) c.suspend(); else c.resume();
    });
  },

  zk_sound_load__deps: ['$ZKSound'],
  zk_sound_load: function(bytes, length, voices, name) {
    var label = UTF8ToString(name);
    var sound = {buffer: null, failed: false, voices: [], next: 0, volume: 1, gain: null};
    for (var i = 0; i < voices; ++i) sound.voices.push({source: null, ends: 0});
    ZKSound.sounds.push(sound);
    var handle = ZKSound.sounds.length;
    // A copy: the decoder takes the bytes away, and the heap may move.
    var data = HEAPU8.slice(bytes, bytes + length).buffer;
    // Decoding needs no running audio, so it starts at once, off the page's
    // own thread; the sound plays from the first frame after it ends.
    if (!ZKSound.decoder) {
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (Offline) ZKSound.decoder = new Offline(2, 1, 48000);
    }
    if (!ZKSound.decoder) {
      sound.failed = true;
      return handle;
    }
    ZKSound.decoder.decodeAudioData(data).then(function(buffer) {
      sound.buffer = buffer;
    }, function(error) {
      sound.failed = true;
      console.error('zanverk: cannot load sound ' + label + ': the browser cannot decode it');
    });
    return handle;
  },

  zk_sound_volume__deps: ['$ZKSound'],
  zk_sound_volume: function(handle, volume) {
    var sound = ZKSound.sounds[handle - 1];
    if (!sound) return -1;
    sound.volume = volume / 255;
    if (sound.gain) sound.gain.gain.value = sound.volume;
    return 0;
  },

  zk_sound_play__deps: ['$ZKSound'],
  zk_sound_play: function(handle) {
    if (!ZKSound.sounds[handle - 1]) return -1;
    var sound = ZKSound.live(handle);
    if (!sound) return 0;
    var voice = sound.voices[sound.next];
    sound.next = (sound.next + 1) % sound.voices.length;
    if (voice.source) {
      try { voice.source.stop(); } catch (e) {}
    }
    var c = ZKSound.context;
    var source = c.createBufferSource();
    source.buffer = sound.buffer;
    source.connect(sound.gain);
    source.start();
    voice.source = source;
    voice.ends = c.currentTime + sound.buffer.duration;
    return 0;
  },

  zk_sound_is_playing__deps: ['$ZKSound'],
  zk_sound_is_playing: function(handle) {
    var sound = ZKSound.sounds[handle - 1];
    if (!sound || sound.failed) return -1;
    if (!ZKSound.context) return 0;
    // By the audio clock, not by the ended event, which the page may see a
    // frame or more late: the music's loop starts again within a frame.
    var now = ZKSound.context.currentTime;
    for (var i = 0; i < sound.voices.length; ++i) {
      var v = sound.voices[i];
      if (v.source && now < v.ends) return 1;
    }
    return 0;
  },

  zk_sound_stop__deps: ['$ZKSound'],
  zk_sound_stop: function(handle) {
    var sound = ZKSound.sounds[handle - 1];
    if (!sound) return -1;
    sound.voices.forEach(function(v) {
      if (v.source) {
        try { v.source.stop(); } catch (e) {}
      }
      v.source = null;
      v.ends = 0;
    });
    return 0;
  },

  zk_sound_stop_all__deps: ['$ZKSound'],
  zk_sound_stop_all: function() {
    ZKSound.sounds.forEach(function(sound) {
      sound.voices.forEach(function(v) {
        if (v.source) {
          try { v.source.stop(); } catch (e) {}
        }
      });
    });
    ZKSound.sounds = [];
  },
});
