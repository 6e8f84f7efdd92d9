// Where the game's 640 x 480 picture goes on the page, and where a finger on
// the page is on the picture.
//
// The picture is shown whole, as large as the page allows with its shape
// kept. On a phone held upright, while the ship flies, the field (with the
// board's strips above and below it) spans the screen's width instead, and
// the board's right-hand panel goes below it, small, beside the touch
// controls: a finger's drag then moves the ship by about its own length on
// the screen. The picture's pixels are the game's either way; only where
// they are shown changes.
(function() {
  'use strict';

  var PICTURE = [0, 0, 640, 480];
  var FIELD = [32, 0, 384, 480];  // the field and the board's strips over and under it
  var PANEL = [416, 0, 224, 480];
  // Upright, under the field: at least this much for the panel and the
  // controls beside it, and this gap around them (CSS pixels).
  var BELOW_AT_LEAST = 150;
  var GAP = 6;
  // The field alone is shown only where it is this much larger than in the
  // whole picture.
  var GAIN_AT_LEAST = 1.1;

  // One part of the picture (from, in picture pixels) at a box of the stage
  // (to, in CSS pixels from the stage's top left).
  function region(from, x, y, scale) {
    return {from: from, to: [x, y, from[2] * scale, from[3] * scale]};
  }

  // The whole picture centred in a w x h stage, in whole CSS pixels.
  function whole(w, h) {
    var pw = w, ph = h;
    if (pw * 3 > ph * 4) pw = Math.floor(ph * 4 / 3); else ph = Math.floor(pw * 3 / 4);
    return [region(PICTURE, Math.floor((w - pw) / 2), Math.floor((h - ph) / 2), pw / 640)];
  }

  // The field across the top of a w x h stage, the panel under it at the
  // left, and the box left for the controls; null where the field would
  // not be shown much larger than in the whole picture.
  function upright(w, h) {
    var scale = Math.min(w / FIELD[2], (h - BELOW_AT_LEAST) / FIELD[3]);
    var wholeScale = Math.min(w / 640, h / 480);
    if (scale < wholeScale * GAIN_AT_LEAST) return null;
    var fieldW = FIELD[2] * scale, fieldH = FIELD[3] * scale;
    var top = fieldH + GAP;
    var panelScale = (h - top - GAP) / PANEL[3];
    var field = region(FIELD, (w - fieldW) / 2, 0, scale);
    var panel = region(PANEL, GAP, top, panelScale);
    panel.still = true;  // the board's art: nothing moves there while the ship flies
    var left = panel.to[0] + panel.to[2] + GAP;
    return {regions: [field, panel], controls: [left, top, w - left, h - top]};
  }

  var placed = [];  // the regions now shown; the first is the one fingers are read on

  // Lays the picture out in `stage`: the field alone if `field` asks for it
  // and it gains, else the whole picture. Returns the box left for the
  // controls when the field alone is shown (CSS pixels in the stage), else
  // null.
  function place(stage, canvas, field) {
    var w = stage.clientWidth, h = stage.clientHeight;
    field = field ? upright(w, h) : null;
    placed = field ? field.regions : whole(w, h);
    var Module = window.Module;
    if (Module) Module.zkRegions = placed;
    if (Module && Module.zkPlace) {
      Module.zkPlace(placed);
    } else {
      // Before the game's present starts: the canvas is the whole picture.
      var to = placed[0].to;
      canvas.style.left = to[0] + 'px';
      canvas.style.top = to[1] + 'px';
      canvas.style.width = to[2] + 'px';
      canvas.style.height = to[3] + 'px';
    }
    return field ? field.controls : null;
  }

  // Where a point of the page (client pixels) is on the picture: through
  // the first region's scale, whether or not the point is inside it, so
  // that a drag anywhere moves by the shown picture's pixels.
  function toPicture(stage, clientX, clientY) {
    var r = stage.getBoundingClientRect(), p = placed[0];
    if (!p) return [0, 0];
    return [p.from[0] + (clientX - r.left - p.to[0]) * p.from[2] / p.to[2],
            p.from[1] + (clientY - r.top - p.to[1]) * p.from[3] / p.to[3]];
  }

  // The reverse, for the page's tests: a picture point on the page.
  function toClient(stage, x, y) {
    var r = stage.getBoundingClientRect(), p = placed[0];
    return [r.left + p.to[0] + (x - p.from[0]) * p.to[2] / p.from[2],
            r.top + p.to[1] + (y - p.from[1]) * p.to[3] / p.from[3]];
  }

  // The CSS pixels a picture pixel takes in the region fingers are read on.
  function scale() {
    return placed[0] ? placed[0].to[2] / placed[0].from[2] : 0;
  }

  window.zkLayout = {place: place, toPicture: toPicture, toClient: toClient, scale: scale,
                     regions: function() { return placed; }};
})();
