/* The harness's side of the page: what a pedalboard web host does with a
   pedal it has filled in. It keeps a value for every control port, binds
   the elements the template marks (knobs and switches as film strips, the
   footswitch, value texts), and calls the pedal's script with `start` and
   `change` events. The test reads window.harness. */
(function () {
  'use strict';
  var data = window.pedalData;
  var pedal = document.getElementById('pedal');
  var ports = {};
  var errors = [];
  var inputs = data.effect.ports.control.input;
  inputs.forEach(function (p) { ports[p.symbol] = p.ranges.default; });
  var enabled = inputs.filter(function (p) { return p.designation === 'http://lv2plug.in/ns/lv2core#enabled'; })[0];

  function has(port, property) { return port.properties.indexOf(property) >= 0; }
  function portOf(symbol) { return inputs.filter(function (p) { return p.symbol === symbol; })[0]; }

  /* A value's place along the film, 0..1, and back: geometric for a
     logarithmic port, stepped for a toggle or an integer. */
  function position(port, value) {
    var min = port.ranges.minimum, max = port.ranges.maximum;
    if (has(port, 'logarithmic') && min > 0) return Math.log(value / min) / Math.log(max / min);
    return (value - min) / (max - min);
  }
  function valueAt(port, pos) {
    var min = port.ranges.minimum, max = port.ranges.maximum;
    pos = Math.min(1, Math.max(0, pos));
    var v = has(port, 'logarithmic') && min > 0 ? min * Math.pow(max / min, pos) : min + pos * (max - min);
    if (has(port, 'toggled') || has(port, 'integer')) v = Math.round(v);
    return v;
  }
  function text(port, value) {
    if (has(port, 'toggled') || has(port, 'integer')) return String(Math.round(value));
    var digits = Math.abs(value) >= 100 ? 0 : Math.abs(value) >= 10 ? 1 : 2;
    return value.toFixed(digits);
  }

  var films = {};  /* symbol -> {element, frames, steps, width} */
  function frameOf(symbol) {
    var f = films[symbol], port = portOf(symbol);
    return Math.round(Math.min(1, Math.max(0, position(port, ports[symbol]))) * f.steps);
  }
  function show(symbol) {
    var port = portOf(symbol);
    if (films[symbol]) {
      var f = films[symbol];
      f.element.style.backgroundPosition = (-frameOf(symbol) * f.width) + 'px 0px';
    }
    pedal.querySelectorAll('[mod-role="input-control-value"][mod-port-symbol="' + symbol + '"]').forEach(function (e) {
      e.textContent = text(port, ports[symbol]);
    });
    if (enabled && symbol === enabled.symbol) {
      var on = ports[symbol] >= 0.5;
      pedal.querySelectorAll('[mod-role="bypass"],[mod-role="bypass-light"]').forEach(function (e) {
        e.classList.toggle('on', on);
        e.classList.toggle('off', !on);
      });
    }
  }

  var script = null;
  function call(event) {
    if (!script) return;
    event.icon = pedal;
    try { script(event, {}); } catch (e) { errors.push(String(e && e.stack || e)); }
  }
  function set(symbol, value) {
    ports[symbol] = value;
    show(symbol);
    call({ type: 'change', symbol: symbol, value: value });
  }

  function bindFilm(element, port, imageWidth) {
    var width = element.clientWidth;
    var frames = Math.round(imageWidth / width);
    var toggle = has(port, 'toggled');
    films[port.symbol] = { element: element, frames: frames, steps: toggle ? 1 : frames - 1, width: width };
    if (toggle || element.getAttribute('mod-widget') === 'switch') {
      element.addEventListener('click', function () { set(port.symbol, ports[port.symbol] >= 0.5 ? 0 : 1); });
      return;
    }
    /* 200 pixels of vertical drag for the whole range. */
    element.addEventListener('mousedown', function (down) {
      var startY = down.clientY, start = position(port, ports[port.symbol]);
      function move(e) { set(port.symbol, valueAt(port, start + (startY - e.clientY) / 200)); }
      function up() { document.removeEventListener('mousemove', move); document.removeEventListener('mouseup', up); }
      document.addEventListener('mousemove', move);
      document.addEventListener('mouseup', up);
      down.preventDefault();
    });
  }

  function imageWidth(element) {
    var url = getComputedStyle(element).backgroundImage.replace(/^url\("?/, '').replace(/"?\)$/, '');
    return new Promise(function (resolve, reject) {
      var image = new Image();
      image.onload = function () { resolve(image.naturalWidth); };
      image.onerror = function () { reject(new Error('cannot load ' + url)); };
      image.src = url;
    });
  }

  var controls = Array.prototype.slice.call(pedal.querySelectorAll('[mod-role="input-control-port"]'));
  window.harness = {
    ports: ports, errors: errors, films: films, frameOf: frameOf, text: function (s) { return text(portOf(s), ports[s]); },
    position: function (s) { return position(portOf(s), ports[s]); },
    valueAt: function (s, pos) { return valueAt(portOf(s), pos); },
    change: function (symbol, value) { call({ type: 'change', symbol: symbol, value: value }); },
    ready: Promise.all(controls.map(function (e) {
      var port = portOf(e.getAttribute('mod-port-symbol'));
      if (!port) return Promise.reject(new Error('no control port ' + e.getAttribute('mod-port-symbol')));
      return imageWidth(e).then(function (w) { bindFilm(e, port, w); });
    })).then(function () {
      pedal.querySelectorAll('[mod-role="bypass"]').forEach(function (e) {
        e.addEventListener('click', function () { if (enabled) set(enabled.symbol, ports[enabled.symbol] >= 0.5 ? 0 : 1); });
      });
      try { script = window.pedalScript ? eval('(' + window.pedalScript + ')') : null; }
      catch (e) { errors.push('the script does not compile: ' + e); }
      inputs.forEach(function (p) { show(p.symbol); });
      call({ type: 'start', ports: inputs.map(function (p) { return { symbol: p.symbol, value: ports[p.symbol] }; }) });
    })
  };
})();
