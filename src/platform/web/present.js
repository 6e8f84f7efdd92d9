// The web kit's present: the finished 640 x 480 picture onto the page's
// canvas, laid out as the page asks: whole, or in parts at places of their
// own (the field across a phone held upright, the board's panel beside it).
//
// Through WebGL where the browser has it: the GPU draws the picture itself
// into a texture (gpu.js), or, where its drawing cannot start, the picture
// drawn on the processor goes up as a texture just as the canvas holds it
// (0xXXRRGGBB words, so B, G, R, X in memory; the shader puts the channels in
// their place); one quad scales either to the canvas's size in device
// pixels. No pass over the picture on the processor,
// and the browser composites the canvas as it is, without scaling it again.
// Pixels stay sharp where the scale is whole, as the page's own CSS keeps them
// where the 2D canvas is scaled, and are filtered otherwise.
//
// Without a GPU behind WebGL (the browser says so, a "major performance
// caveat", or names a renderer that runs on the processor), or where it
// fails, a 2D canvas: the picture turned into the RGBA bytes the canvas
// takes, then putImageData, and CSS scales it. WebGL drawn in software costs
// more than that: a browser that composites in software must read every
// WebGL picture back from its GPU process. The parts of the picture are
// then the page's canvas for the first and small canvases of their own for
// the others, each as large as its part, so that the browser's compositor,
// not the page, scales them.
mergeInto(LibraryManager.library, {
  $ZKPresent: {
    canvas: null,
    gl: null,        // set while WebGL draws
    context: null,   // the 2D context, without WebGL
    lost: false,
    heap: null,      // the heap the views below are made on
    at: 0,
    view: null,      // the picture, a view on the heap
    image: null,     // 2D: the converted picture as an ImageData
    filter: -1,      // the texture's filter now
    width: 0,        // the canvas's drawing size wanted, in device pixels
    height: 0,
    last: 0,         // the picture last shown, to show again after a resize
    picture: null,   // its texture
    program: null,
    words: null,
    quad: null,
    drawn: null,     // the texture drawn by the GPU (gpu.js), shown in place of the picture
    restore: null,   // gpu.js's part of a restored context: false if it fails
    part: null,      // the shader's uniform: the part of the picture drawn
    // The page's layout (Module.zkRegions, set by the page): parts of the
    // picture ({from: [x, y, w, h]} in picture pixels) at boxes of the
    // canvas's offset parent ({to: [x, y, w, h]} in CSS pixels); a part
    // marked `still` changes only with the layout (the board's art).
    regions: [{from: [0, 0, 640, 480], to: [0, 0, 640, 480]}],
    box: [0, 0, 640, 480],  // WebGL: the canvas's box, around every region's
    parts: [],       // 2D: a canvas and its context for each region
    puts: 0,         // 2D: pictures put since the layout last changed

    vertexSource: 'attribute vec2 corner; uniform vec4 part; varying vec2 at;' +
        'void main() { at = part.xy + vec2(corner.x + 1.0, 1.0 - corner.y) * 0.5 * part.zw;' +
        ' gl_Position = vec4(corner, 0.0, 1.0); }',
    // The kit's words hold B, G, R in that order; the GPU's picture R, G, B.
    fragmentSource: 'precision mediump float; uniform sampler2D picture; uniform float words;' +
        'varying vec2 at; void main() { vec4 p = texture2D(picture, at);' +
        ' gl_FragColor = vec4(mix(p.rgb, p.bgr, words), 1.0); }',

    // A program of the two sources, `names` bound to attributes 0, 1...;
    // null if either fails to compile or they do not link.
    link: function(gl, vertexSource, fragmentSource, names) {
      function shader(type, source) {
        var s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
      }
      var vertex = shader(gl.VERTEX_SHADER, vertexSource);
      var fragment = shader(gl.FRAGMENT_SHADER, fragmentSource);
      if (!vertex || !fragment) return null;
      var program = gl.createProgram();
      gl.attachShader(program, vertex);
      gl.attachShader(program, fragment);
      names.forEach(function(name, i) { gl.bindAttribLocation(program, i, name); });
      gl.linkProgram(program);
      return gl.getProgramParameter(program, gl.LINK_STATUS) ? program : null;
    },

    // A new texture, bound, clamped and sampled nearest.
    texture: function(gl) {
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      return t;
    },

    // The program, quad and texture of a (new or restored) context; false if
    // any of them fails.
    build: function(gl) {
      var program = ZKPresent.link(gl, ZKPresent.vertexSource, ZKPresent.fragmentSource,
                                   ['corner']);
      if (!program) return false;
      gl.useProgram(program);
      ZKPresent.program = program;
      ZKPresent.words = gl.getUniformLocation(program, 'words');
      ZKPresent.part = gl.getUniformLocation(program, 'part');
      ZKPresent.quad = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, ZKPresent.quad);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]),
                    gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.activeTexture(gl.TEXTURE0);
      ZKPresent.picture = ZKPresent.texture(gl);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 640, 480, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
      gl.disable(gl.BLEND);
      gl.disable(gl.DEPTH_TEST);
      gl.clearColor(0, 0, 0, 1);
      ZKPresent.filter = -1;
      ZKPresent.drawn = null;
      return !gl.isContextLost() && gl.getError() === gl.NO_ERROR;
    },

    // Whether the browser's WebGL is drawn by the processor (SwiftShader,
    // llvmpipe and the like), asked of a canvas of its own: a canvas that
    // once gave WebGL can never give a 2D context.
    software: function() {
      var gl = null;
      try {
        gl = document.createElement('canvas').getContext(
            'webgl', {failIfMajorPerformanceCaveat: true});
      } catch (e) {
      }
      if (!gl) return true;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name);
    },

    // caveat false takes WebGL even where the browser draws it in software.
    startGL: function(canvas, caveat) {
      var gl = null;
      try {
        gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false,
                                         stencil: false, premultipliedAlpha: false,
                                         preserveDrawingBuffer: false,
                                         failIfMajorPerformanceCaveat: caveat});
      } catch (e) {
        return null;
      }
      if (!gl || !ZKPresent.build(gl)) return null;
      // A phone takes the GPU back from a page in the background; the
      // pictures go on once it gives it back.
      canvas.addEventListener('webglcontextlost', function(e) {
        e.preventDefault();
        ZKPresent.lost = true;
      });
      canvas.addEventListener('webglcontextrestored', function() {
        ZKPresent.lost = !ZKPresent.build(gl);
        if (!ZKPresent.lost && ZKPresent.restore) ZKPresent.lost = !ZKPresent.restore(gl);
        ZKPresent.showAgain();
      });
      // The drawing size follows the canvas's size on the screen, in device
      // pixels, so that the browser shows it one to one.
      function sized(width, height) {
        ZKPresent.width = Math.max(1, Math.min(width, 4096));
        ZKPresent.height = Math.max(1, Math.min(height, 4096));
        ZKPresent.showAgain();
      }
      // (The page sizes the canvas in whole CSS pixels; their device pixels
      // are the CSS size times the ratio. Chromium's device-pixel box leaves
      // out an emulated ratio, so it is not asked.)
      if (typeof ResizeObserver === 'function') {
        new ResizeObserver(function(entries) {
          var box = entries[entries.length - 1].contentRect, ratio = window.devicePixelRatio || 1;
          sized(Math.round(box.width * ratio), Math.round(box.height * ratio));
        }).observe(canvas);
      }
      ZKPresent.width = canvas.width;
      ZKPresent.height = canvas.height;
      return gl;
    },

    // The heap's views, made again only when the heap has grown.
    views: function(pixels) {
      if (ZKPresent.heap === HEAPU8.buffer && ZKPresent.at === pixels) return;
      ZKPresent.heap = HEAPU8.buffer;
      ZKPresent.at = pixels;
      ZKPresent.view = HEAPU8.subarray(pixels, pixels + 640 * 480 * 4);
      if (ZKPresent.context) {
        ZKPresent.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4),
                                        640, 480);
      }
    },

    // The CPU's picture at `pixels`, or with none the GPU's drawn picture,
    // each region of it in its box of the canvas.
    drawGL: function(pixels) {
      var gl = ZKPresent.gl, canvas = ZKPresent.canvas;
      if (ZKPresent.lost) return;
      var texture = pixels ? ZKPresent.picture : ZKPresent.drawn;
      if (!texture) return;
      if (canvas.width !== ZKPresent.width || canvas.height !== ZKPresent.height) {
        canvas.width = ZKPresent.width;
        canvas.height = ZKPresent.height;
      }
      if (ZKPresent.drawn) {
        // The GPU's drawing left its own program, buffers, texture and blend.
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.useProgram(ZKPresent.program);
        gl.bindBuffer(gl.ARRAY_BUFFER, ZKPresent.quad);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
        gl.disableVertexAttribArray(1);
        gl.disableVertexAttribArray(2);
        gl.disable(gl.BLEND);
        gl.bindTexture(gl.TEXTURE_2D, texture);
        ZKPresent.filter = -1;
      }
      if (pixels) {
        ZKPresent.views(pixels);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE,
                         ZKPresent.view);
      }
      gl.uniform1f(ZKPresent.words, pixels ? 1 : 0);
      var regions = ZKPresent.regions, box = ZKPresent.box;
      var kx = canvas.width / box[2], ky = canvas.height / box[3];
      if (regions.length > 1) {
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.clear(gl.COLOR_BUFFER_BIT);
      }
      for (var i = 0; i < regions.length; ++i) {
        var from = regions[i].from, to = regions[i].to;
        var x = Math.round((to[0] - box[0]) * kx), y = Math.round((to[1] - box[1]) * ky);
        var w = Math.round((to[0] + to[2] - box[0]) * kx) - x;
        var h = Math.round((to[1] + to[3] - box[1]) * ky) - y;
        // Sharp where the picture is scaled a whole number of times (within
        // 1 %, as the page's layout rounds), filtered otherwise.
        var filter = ZKPresent.wholeScale(w / from[2]) ? gl.NEAREST : gl.LINEAR;
        if (filter !== ZKPresent.filter) {
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
          ZKPresent.filter = filter;
        }
        gl.uniform4f(ZKPresent.part, from[0] / 640, from[1] / 480, from[2] / 640, from[3] / 480);
        gl.viewport(x, canvas.height - y - h, w, h);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      }
    },

    wholeScale: function(scale) {
      return Math.abs(scale - Math.round(scale)) < 0.01 && scale >= 0.99;
    },

    // The 2D canvases' pictures: each region's part of the picture on its
    // canvas; a still part once with its layout, then once a second in
    // case. (Putting the board's panel every frame took about 1 % of the
    // page's main thread at four times slower, the pool full.)
    draw2D: function() {
      var regions = ZKPresent.regions, image = ZKPresent.image;
      var all = ZKPresent.puts++ % 60 === 0;
      for (var i = 0; i < regions.length; ++i) {
        if (regions[i].still && !all) continue;
        var from = regions[i].from;
        ZKPresent.parts[i].context.putImageData(image, -from[0], -from[1], from[0], from[1],
                                                from[2], from[3]);
      }
    },

    // Puts an element at a box (CSS pixels), sharp where it is scaled a
    // whole number of times.
    setBox: function(element, x, y, w, h, scale) {
      var style = element.style;
      style.position = 'absolute';
      style.left = x + 'px';
      style.top = y + 'px';
      style.width = w + 'px';
      style.height = h + 'px';
      element.classList.toggle('whole', ZKPresent.wholeScale(scale * (window.devicePixelRatio || 1)));
    },

    // The page's layout (see `regions`), from now on.
    place: function(regions) {
      ZKPresent.regions = regions;
      var canvas = ZKPresent.canvas;
      if (ZKPresent.gl) {
        // One canvas around them all, each drawn in its place.
        var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
        regions.forEach(function(r) {
          x0 = Math.min(x0, Math.floor(r.to[0]));
          y0 = Math.min(y0, Math.floor(r.to[1]));
          x1 = Math.max(x1, Math.ceil(r.to[0] + r.to[2]));
          y1 = Math.max(y1, Math.ceil(r.to[1] + r.to[3]));
        });
        ZKPresent.box = [x0, y0, x1 - x0, y1 - y0];
        ZKPresent.setBox(canvas, x0, y0, x1 - x0, y1 - y0, 1);
        canvas.classList.remove('whole');
        ZKPresent.showAgain();
        return;
      }
      if (!ZKPresent.context) return;
      // A canvas of each region's size, the page's own for the first, and
      // the browser's compositor scaling each to its box: nothing is put or
      // scaled that is not seen.
      var parts = ZKPresent.parts;
      parts[0] = {canvas: canvas, context: ZKPresent.context};
      regions.forEach(function(r, i) {
        if (!parts[i]) {
          var part = document.createElement('canvas');
          part.className = 'part';
          canvas.parentNode.insertBefore(part, parts[i - 1].canvas.nextSibling);
          parts[i] = {canvas: part, context: part.getContext('2d', {alpha: false})};
        }
        var c = parts[i].canvas;
        if (c.width !== r.from[2] || c.height !== r.from[3]) {
          c.width = r.from[2];
          c.height = r.from[3];
        }
        ZKPresent.setBox(c, r.to[0], r.to[1], r.to[2], r.to[3], r.to[2] / r.from[2]);
        c.hidden = false;
      });
      for (var j = regions.length; j < parts.length; ++j) parts[j].canvas.hidden = true;
      ZKPresent.puts = 0;
      if (ZKPresent.image) ZKPresent.draw2D();
    },

    // After a resize or a restored context, while the game may be held.
    showAgain: function() {
      if (ZKPresent.gl && (ZKPresent.last || ZKPresent.drawn)) ZKPresent.drawGL(ZKPresent.last);
    },
  },

  // 1 through WebGL, 2 through a 2D canvas, 0 if the page has no canvas to
  // show the picture on.
  zk_present_start__deps: ['$ZKPresent'],
  zk_present_start: function() {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    ZKPresent.canvas = canvas;
    ZKPresent.heap = null;
    ZKPresent.last = 0;
    if (ZKPresent.gl || ZKPresent.context) return ZKPresent.gl ? 1 : 2;
    // ?present=2d or ?present=webgl in the page's address asks for one, to
    // compare them.
    var asked = (/[?&]present=(2d|webgl)(&|$)/.exec(location.search) || [])[1];
    if (asked === 'webgl' || (asked !== '2d' && !ZKPresent.software()))
      ZKPresent.gl = ZKPresent.startGL(canvas, asked !== 'webgl');
    if (!ZKPresent.gl) ZKPresent.context = canvas.getContext('2d', {alpha: false});
    if (!ZKPresent.gl && !ZKPresent.context) return 0;
    Module['zkPlace'] = ZKPresent.place;
    ZKPresent.place(Module['zkRegions'] || ZKPresent.regions);
    return ZKPresent.gl ? 1 : 2;
  },

  // Shows a picture: through WebGL, the canvas's own words; through the 2D
  // canvas, the RGBA bytes the kit made of them.
  zk_present__deps: ['$ZKPresent'],
  zk_present: function(pixels) {
    if (ZKPresent.gl) {
      ZKPresent.last = pixels;
      ZKPresent.drawGL(pixels);
    } else if (ZKPresent.context) {
      ZKPresent.views(pixels);
      ZKPresent.draw2D();
    }
  },
});
