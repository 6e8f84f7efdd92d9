// The page's drawing on the GPU (gpu_draw.cpp records it): the frame's quads
// into a 640 x 480 picture of its own, which present.js then scales onto the
// canvas as it does the processor's picture.
//
// Textures hold the kit's premultiplied 0xAARRGGBB words as they lie in
// memory, B, G, R, A; the vertex's ink is in the same order, and the shader
// puts the channels in their place when it writes the picture.
mergeInto(LibraryManager.library, {
  $ZKGpu__deps: ['$ZKPresent'],
  $ZKGpu: {
    program: null,
    bounds: null,     // the uniform that keeps a stretched cell's samples within it
    vertices: null,
    indices: null,
    frame: null,      // the framebuffer, drawing into `picture`
    picture: null,
    textures: [],     // by the kit's number
    filters: [],      // each texture's filter: 0 nearest, 1 bilinear
    quadsMax: 16384,  // as gpu_draw.cpp records at most
    vertexBytes: 20,

    vertexSource: 'attribute vec2 at; attribute vec2 uv; attribute vec4 ink;' +
        'varying vec2 t; varying vec4 k;' +
        'void main() { t = uv; k = ink;' +
        ' gl_Position = vec4(at.x / 320.0 - 1.0, at.y / 240.0 - 1.0, 0.0, 1.0); }',
    // Texture coordinates need more than mediump's bits on a phone.
    fragmentSource: '#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n' +
        'precision mediump float;\n#endif\n' +
        'uniform sampler2D cells; uniform vec4 bounds; varying vec2 t; varying vec4 k;' +
        'void main() { gl_FragColor = (texture2D(cells, clamp(t, bounds.xy, bounds.zw)) * k).bgra; }',

    // The program, buffers and picture of a (new or restored) context; false
    // if any fails. The textures are the kit's to upload again.
    build: function(gl) {
      var g = ZKGpu;
      var program = ZKPresent.link(gl, g.vertexSource, g.fragmentSource, ['at', 'uv', 'ink']);
      if (!program) return false;
      g.program = program;
      gl.useProgram(program);
      gl.uniform1i(gl.getUniformLocation(program, 'cells'), 0);
      g.bounds = gl.getUniformLocation(program, 'bounds');

      g.vertices = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, g.vertices);
      gl.bufferData(gl.ARRAY_BUFFER, g.quadsMax * 4 * g.vertexBytes, gl.DYNAMIC_DRAW);
      // Corners top-left, top-right, bottom-left, bottom-right.
      var order = new Uint16Array(g.quadsMax * 6);
      for (var q = 0; q < g.quadsMax; ++q)
        order.set([4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 1, 4 * q + 3, 4 * q + 2], 6 * q);
      g.indices = gl.createBuffer();
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, g.indices);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, order, gl.STATIC_DRAW);

      g.picture = ZKPresent.texture(gl);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 640, 480, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      g.frame = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, g.frame);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, g.picture, 0);
      if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) return false;
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      g.textures = [];
      g.filters = [];
      return !gl.isContextLost() && gl.getError() === gl.NO_ERROR;
    },
  },

  // Whether the page draws on the GPU: it presents through WebGL and the
  // drawing's program and picture are made.
  zk_gpu_start__deps: ['$ZKGpu'],
  zk_gpu_start: function() {
    var gl = ZKPresent.gl;
    if (!gl || !ZKGpu.build(gl)) return 0;
    ZKPresent.restore = function(gl) {
      if (!ZKGpu.build(gl)) return false;
      Module['_zk_gpu_restored']();
      return true;
    };
    return 1;
  },

  // Texture `id` (a number of the kit's choosing) holds w x h words at `pixels`.
  zk_gpu_texture__deps: ['$ZKGpu'],
  zk_gpu_texture: function(id, pixels, w, h) {
    var gl = ZKPresent.gl, g = ZKGpu;
    if (g.textures[id]) gl.deleteTexture(g.textures[id]);
    g.textures[id] = ZKPresent.texture(gl);
    g.filters[id] = 0;
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  HEAPU8.subarray(pixels, pixels + w * h * 4));
  },

  // Forgets the textures numbered from `first` on.
  zk_gpu_forget__deps: ['$ZKGpu'],
  zk_gpu_forget: function(first, last) {
    var gl = ZKPresent.gl, g = ZKGpu;
    for (var id = first; id < last && id < g.textures.length; ++id) {
      if (g.textures[id]) gl.deleteTexture(g.textures[id]);
      g.textures[id] = null;
    }
  },

  // Draws `quads` quads of vertices into the picture, in `count` batches of
  // nine words each: texture, blend (0 copy, 1 over, 2 add, 3 clear the
  // picture), filter (-1 either), first quad, quads, then the bounds of the
  // samples as four floats.
  zk_gpu_flush__deps: ['$ZKGpu'],
  zk_gpu_flush: function(vertices, quads, batches, count) {
    var gl = ZKPresent.gl, g = ZKGpu;
    gl.bindFramebuffer(gl.FRAMEBUFFER, g.frame);
    gl.viewport(0, 0, 640, 480);
    gl.useProgram(g.program);
    gl.bindBuffer(gl.ARRAY_BUFFER, g.vertices);
    if (quads > 0)
      gl.bufferSubData(gl.ARRAY_BUFFER, 0,
                       HEAPU8.subarray(vertices, vertices + quads * 4 * g.vertexBytes));
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, g.vertexBytes, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, g.vertexBytes, 8);
    gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, g.vertexBytes, 16);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, g.indices);
    var blend = -1, bound = -1, b0 = NaN, b1 = NaN, b2 = NaN, b3 = NaN;
    for (var i = 0, at = batches >> 2; i < count; ++i, at += 9) {
      var id = HEAP32[at], kind = HEAP32[at + 1], filter = HEAP32[at + 2];
      if (kind === 3) {
        gl.clear(gl.COLOR_BUFFER_BIT);
        continue;
      }
      if (kind !== blend) {
        if (kind === 0) {
          gl.disable(gl.BLEND);
        } else {
          gl.enable(gl.BLEND);
          gl.blendFunc(gl.ONE, kind === 1 ? gl.ONE_MINUS_SRC_ALPHA : gl.ONE);
        }
        blend = kind;
      }
      if (id !== bound) {
        gl.bindTexture(gl.TEXTURE_2D, g.textures[id] || null);
        bound = id;
      }
      if (filter >= 0 && filter !== g.filters[id]) {
        var f = filter ? gl.LINEAR : gl.NEAREST;
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, f);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, f);
        g.filters[id] = filter;
      }
      var lo_u = HEAPF32[at + 5], lo_v = HEAPF32[at + 6], hi_u = HEAPF32[at + 7],
          hi_v = HEAPF32[at + 8];
      if (lo_u !== b0 || lo_v !== b1 || hi_u !== b2 || hi_v !== b3) {
        gl.uniform4f(g.bounds, lo_u, lo_v, hi_u, hi_v);
        b0 = lo_u;
        b1 = lo_v;
        b2 = hi_u;
        b3 = hi_v;
      }
      gl.drawElements(gl.TRIANGLES, HEAP32[at + 4] * 6, gl.UNSIGNED_SHORT, HEAP32[at + 3] * 12);
    }
  },

  // Puts the drawn picture on the canvas.
  zk_gpu_show__deps: ['$ZKGpu'],
  zk_gpu_show: function() {
    ZKPresent.last = 0;
    ZKPresent.drawn = ZKGpu.picture;
    ZKPresent.drawGL(0);
  },

  // The drawn picture becomes the R, G, B, A bytes at `rgba`, row by row
  // from the top.
  zk_gpu_put__deps: ['$ZKGpu'],
  zk_gpu_put: function(rgba) {
    var gl = ZKPresent.gl;
    gl.bindTexture(gl.TEXTURE_2D, ZKGpu.picture);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE,
                     HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
  },

  // The drawn picture as R, G, B, A bytes, row by row from the top.
  zk_gpu_read__deps: ['$ZKGpu'],
  zk_gpu_read: function(out) {
    var gl = ZKPresent.gl;
    gl.bindFramebuffer(gl.FRAMEBUFFER, ZKGpu.picture && ZKGpu.frame);
    gl.readPixels(0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE,
                  HEAPU8.subarray(out, out + 640 * 480 * 4));
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  },
});
