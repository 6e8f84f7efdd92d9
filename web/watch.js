// The page's side of replay links (the game's side is watch.cpp): the watch
// mode's controls under the picture, by mouse, keys and touch, its frame
// count and its verdict; "Copy the link to this game" after a game; and a
// bad link said in words. index.html calls zanverkWatch; the game calls back
// through Module.
(function() {
  'use strict';

  // The controls' and the verdict's looks, and the link's field after a game.
  var STYLE = [
    '#watch { flex: none; display: flex; flex-wrap: wrap; align-items: center; justify-content: center;',
    '         gap: 6px; padding: 6px 8px; background: #111; }',
    '#watch button { margin: 0; min-width: 2.75em; min-height: 2.5em; padding: 0 0.7em; font-size: 15px;',
    '                color: #fff; background: #222; border: 1px solid #555; border-radius: 6px;',
    '                touch-action: manipulation; }',
    '#watch button[aria-pressed="true"] { background: #733; border-color: #f55; }',
    '#watch button:disabled { color: #666; border-color: #333; }',
    '#watch-frame { min-width: 11em; text-align: center; font: 14px monospace; color: #ccc; }',
    '#watch-verdict { flex: none; padding: 6px 10px; text-align: center; font-size: 15px; }',
    '#watch-verdict p { margin: 0 0 6px; }',
    '#watch-verdict.plays p { color: #8f8; }',
    '#watch-verdict.differs p { color: #fb8; }',
    '#watch-verdict button { font-size: 15px; margin: 0 4px; padding: 0.35em 1em; }',
    'body.watching #pad { display: none !important; }',
    'body.touch.portrait.watching #play { flex: 1; }',
    '#copy-link { font-size: 16px; margin-top: 0.6em; }',
    '#copy-by-hand { margin-top: 0.6em; font-size: 14px; }',
    '#copy-by-hand input { width: min(28em, 80vw); font: 13px monospace; }',
  ].join('\n');

  var SPEEDS = [1, 2, 4];
  // The watch mode's controls of zk_watch (watch.cpp).
  var PAUSE = 0, SPEED = 1, STEP = 2;

  // The address without its query and fragment: the title's, and where a
  // link to a game starts.
  function pageAddress() {
    return location.href.split(/[?#]/)[0];
  }

  function element(tag, attributes, text) {
    var e = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function(k) { e.setAttribute(k, attributes[k]); });
    if (text) e.textContent = text;
    return e;
  }

  function button(id, text, label) {
    var b = element('button', {id: id, type: 'button'}, text);
    if (label) b.setAttribute('aria-label', label);
    return b;
  }

  function withCommas(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  }

  function leave() {
    location.replace(pageAddress());
  }

  // The controls, once the game says what it plays.
  function controls(Module, page) {
    var bar = element('div', {id: 'watch', role: 'toolbar', 'aria-label': 'Replay'});
    var play = button('watch-play', '❚❚ Pause');
    var speeds = SPEEDS.map(function(s) {
      var b = button('watch-speed-' + s, s + '×', 'Speed ' + s + ' times');
      b.className = 'speed';
      return b;
    });
    var step = button('watch-step', '▶| Frame', 'One frame on');
    var restart = button('watch-restart', '⟲ Restart');
    var count = element('output', {id: 'watch-frame', 'aria-live': 'off'});
    var out = button('watch-leave', '✕ Leave', 'Leave to the title');
    [play].concat(speeds, [step, restart, count, out]).forEach(function(e) { bar.appendChild(e); });
    var verdict = element('div', {id: 'watch-verdict', role: 'status', hidden: ''});
    var stage = document.getElementById('stage');
    stage.parentNode.insertBefore(verdict, stage.nextSibling);
    stage.parentNode.insertBefore(bar, stage.nextSibling);

    var paused = false, speed = 1, total = 0, over = false, spell = null;
    try {
      speed = Number(sessionStorage.getItem('zanverk-watch-speed')) || 1;
    } catch (e) {}
    if (SPEEDS.indexOf(speed) < 0) speed = 1;

    function show() {
      play.textContent = paused ? '▶ Play' : '❚❚ Pause';
      play.setAttribute('aria-pressed', String(paused));
      speeds.forEach(function(b, i) { b.setAttribute('aria-pressed', String(SPEEDS[i] === speed)); });
      step.disabled = !paused || over;
      play.disabled = over;
    }
    function setPaused(p) {
      paused = p;
      Module._zk_watch(PAUSE, paused ? 1 : 0);
      show();
    }
    function setSpeed(s) {
      speed = s;
      Module._zk_watch(SPEED, s);
      try {
        sessionStorage.setItem('zanverk-watch-speed', String(s));
      } catch (e) {}
      show();
    }
    function stepOn() {
      if (over) return;
      if (!paused) setPaused(true);
      Module._zk_watch(STEP, 0);
    }
    play.addEventListener('click', function() { setPaused(!paused); });
    speeds.forEach(function(b, i) {
      b.addEventListener('click', function() { setSpeed(SPEEDS[i]); });
    });
    step.addEventListener('click', stepOn);
    restart.addEventListener('click', function() { location.reload(); });
    out.addEventListener('click', leave);
    // Keys work the controls and never reach the game, whose input is the
    // link's.
    document.addEventListener('keydown', function(e) {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      var action = {
        ' ': function() { if (!over) setPaused(!paused); },
        'k': function() { if (!over) setPaused(!paused); },
        '1': function() { setSpeed(1); },
        '2': function() { setSpeed(2); },
        '4': function() { setSpeed(4); },
        '.': stepOn,
        'ArrowRight': stepOn,
        'r': function() { location.reload(); },
        'Escape': leave,
      }[e.key];
      if (!action) return;
      e.preventDefault();
      if (!e.repeat || e.key === '.' || e.key === 'ArrowRight') action();
    }, true);

    Module._zk_watch(SPEED, speed);
    document.title = 'Replay · ザンヴェルク';
    var keys = document.getElementById('controls');
    if (keys)
      keys.textContent = 'Watching a recorded game. Keys: Space pauses and plays · 1, 2, 4 the ' +
          'speed · → one frame on (paused) · R restarts · Esc leaves to the title.';
    show();
    page.fit();
    return {
      start: function(frames) {
        total = frames;
        count.textContent = 'frame 0 / ' + withCommas(total);
      },
      frame: function(n) {
        count.textContent = 'frame ' + withCommas(n) + ' / ' + withCommas(total);
      },
      spell: function(number, label, name) {
        spell = {number: number, label: label, name: name};
        document.title = '▶ ' + name + ' (' + label + ') · ザンヴェルク';
      },
      ended: function(frames, plays, words) {
        over = true;
        // The last frame run was not shown when Escape or the quit item ended the game.
        this.frame(frames);
        show();
        verdict.textContent = '';
        verdict.className = plays ? 'plays' : 'differs';
        verdict.appendChild(element('p', {}, words));
        if (spell) {
          var again = button('watch-play-spell', 'Play ' + spell.name + ' (' + spell.label + ')');
          again.addEventListener('click', function() {
            location.assign(pageAddress() + '?spell=' + spell.number);
          });
          verdict.appendChild(again);
        }
        var title = button('watch-title', 'To the title');
        title.addEventListener('click', leave);
        verdict.appendChild(title);
        verdict.hidden = false;
        page.fit();
        (spell ? verdict.querySelector('button') : title).focus();
      },
    };
  }

  // "Copy the link to this game": through the Clipboard API, or where the
  // browser refuses, in a field to copy by hand.
  function offerLink(Module) {
    var payload = Module.UTF8ToString(Module._zk_page_link());
    var save = document.getElementById('save');
    if (!payload || document.getElementById('copy-link')) return;
    var link = pageAddress() + '#r=' + payload;
    var copy = button('copy-link', 'Copy the link to this game');
    var by_hand = element('div', {id: 'copy-by-hand', hidden: ''});
    var field = element('input', {type: 'text', readonly: '', 'aria-label': 'The link to this game'});
    field.value = link;
    by_hand.appendChild(element('span', {}, 'Copy the link by hand: '));
    by_hand.appendChild(field);
    function byHand() {
      by_hand.hidden = false;
      copy.hidden = true;
      field.focus();
      field.select();
    }
    copy.addEventListener('click', function() {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return byHand();
      navigator.clipboard.writeText(link).then(function() {
        copy.textContent = 'Link copied (' + withCommas(link.length) + ' characters)';
      }, byHand);
    });
    var where = save.parentNode;
    where.parentNode.insertBefore(copy, where.nextSibling);
    copy.parentNode.insertBefore(by_hand, copy.nextSibling);
  }

  window.zanverkWatch = {
    // The address's fragment, if it holds anything: a link to watch, or to
    // check with ?verify=1.
    link: function() {
      return location.hash.length > 1 ? location.hash.slice(1) : null;
    },
    // Module's hooks for a link and a game's end. `page` has the page's
    // say(subject, text) and fit().
    attach: function(Module, page) {
      document.head.appendChild(element('style', {}, STYLE));
      var watch = null;
      Module.zkWatchStart = function(frames) {
        document.body.classList.add('watching');
        Module.zkPlaying(1);  // the screen kept awake while the game plays
        watch = controls(Module, page);
        watch.start(frames);
      };
      Module.zkWatchFrame = function(n) { watch.frame(n); };
      Module.zkWatchSpell = function(n, label, name) { watch.spell(n, label, name); };
      Module.zkWatchEnded = function(frames, plays, words) {
        Module.zkPlaying(0);
        watch.ended(frames, plays, words);
      };
      function refused(why, instead) {
        page.say('link', 'This link holds no replay to watch: ' + why + '. ' + instead);
      }
      Module.zkLinkRefused = function(why) { refused(why, 'Here is the title instead.'); };
      Module.zkOfferLink = function() { offerLink(Module); };
      // Another link pasted into the address of an open page opens it, if
      // it holds a replay; if not, the page says so and plays on. (A link
      // longer than a browser takes in an address arrives only this way.)
      window.addEventListener('hashchange', function() {
        var fragment = location.hash.slice(1);
        if (!fragment || !Module.calledRun) return location.reload();
        var text = Module.allocateUTF8(fragment);
        var why = Module.UTF8ToString(Module._zk_link_check(text));
        Module._free(text);
        if (!why) return location.reload();
        refused(why, 'The game plays on.');
      });
    },
  };
})();
