// Offline play, the page's side (the service worker is sw.js, which keeps
// one build's files): every start asks the server for a new build; one that
// has been fetched whole waits until the page can start again from it, at
// once if the game shows its title or the page is still loading its files,
// else at the next start. A page is never a mix of two builds' files: a
// build that takes over while this page still loads starts it again.
(function() {
  'use strict';

  var workers = navigator.serviceWorker;
  var registration = null;
  var loaded = false;   // the page has all its files: it needs nothing more
  var onTitle = false;  // the game shows its title, with no game to lose
  var taking = false;   // a waiting build was asked to take over
  // What the last look for a new build found, for the page's tests:
  // 'looking', 'none', 'installing', 'failed' (not fetched whole), 'waiting'
  // (for the title or the next start) or 'taking' (the page starts again).
  var news = '';

  function takeOver() {
    var waiting = registration && registration.waiting;
    if (!waiting || !workers.controller || taking) return false;
    if (loaded && !onTitle) return false;
    taking = true;
    news = 'taking';
    waiting.postMessage('take over');
    return true;
  }

  function watch(r) {
    registration = r;
    r.addEventListener('updatefound', function() {
      var worker = r.installing;
      if (!worker) return;
      news = 'installing';
      worker.addEventListener('statechange', function() {
        if (worker.state === 'redundant' && news === 'installing') news = 'failed';
        if (worker.state !== 'installed') return;
        news = 'waiting';
        takeOver();
      });
    });
  }

  window.zkOffline = {
    // Starts the page: `begin` loads the game, unless a build that waits
    // takes over first (the page then starts again from it).
    start: function(begin) {
      var begun = false;
      function go() {
        if (!begun) begin();
        begun = true;
      }
      if (!workers) {
        go();
        return;
      }
      var controlled = !!workers.controller;
      workers.addEventListener('controllerchange', function() {
        if (controlled && (taking || !loaded)) location.reload();
      });
      workers.getRegistration().then(function(r) {
        if (r) watch(r);
        // Should a waiting build not take over after all, this one plays.
        if (takeOver()) setTimeout(go, 5000); else go();
        return workers.register('sw.js');
      }).then(function(r) {
        if (r !== registration) watch(r);
        news = 'looking';
        return r.update();
      }).then(function() {
        if (news === 'looking') news = 'none';
      }).catch(function(e) {
        console.warn('zanverk: no offline play or no new build now (' + e.message + ')');
        if (!taking) go();
      });
    },
    news: function() {
      return news;
    },
    // The page has all its files.
    loaded: function() {
      loaded = true;
    },
    // Whether the game shows its title now.
    title: function(now) {
      onTitle = now;
      if (now) takeOver();
    },
  };
})();
