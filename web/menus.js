// A finger's buttons for the game's menus: one large button for each item
// of the menu on the screen, outside the picture, where the game's own rows
// are too close together for a finger. A button does what a tap on its row
// does: the game's cursor walks to the item, with its sound, and chooses it.
// The button of the item under the game's cursor is lit, as the game lights
// its text.
(function() {
  'use strict';

  var box = null;      // the buttons' element
  var shown = '';      // the items' texts the buttons were made of
  var choose = null;   // what a button's tap calls, with the item's number

  // The game's items, one a line; a spell's line has its name after a tab.
  function make(items) {
    box.textContent = '';
    items.split('\n').filter(function(line) { return line !== ''; })
        .forEach(function(line, i) {
          var parts = line.split('\t');
          var b = document.createElement('button');
          b.type = 'button';
          b.textContent = parts[0];
          if (parts[1]) {
            var name = document.createElement('small');
            name.textContent = parts[1];
            b.appendChild(name);
          }
          b.addEventListener('click', function() { choose(i); });
          box.appendChild(b);
        });
    shown = items;
  }

  // The menu of the game's screen now: `items` as the game reports them
  // (empty for a screen without a menu), `cursor` the item it lights.
  function show(screen, cursor, items) {
    if (items !== shown) make(items);
    box.hidden = items === '';
    box.dataset.screen = screen;
    Array.prototype.forEach.call(box.children, function(b, i) {
      b.classList.toggle('on', i === cursor);
    });
  }

  window.zkMenus = {
    start: function(element, onChoose) {
      box = element;
      choose = onChoose;
    },
    show: show,
  };
})();
