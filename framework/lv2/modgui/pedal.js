/* A pedal's own script for pedalboard web hosts: moves the bar of each
   meter on the face (an element with data-kez-meter="SYMBOL" and its range
   in data-minimum and data-maximum) to the value the host forwards from
   that monitored output port. */
function (event, funcs) {
    function show(symbol, value) {
        /* The icon may come wrapped, as a list of one element. */
        var icon = event.icon && event.icon.querySelectorAll ? event.icon : event.icon[0];
        var meters = icon.querySelectorAll('[data-kez-meter="' + symbol + '"]');
        for (var i = 0; i < meters.length; ++i) {
            var meter = meters[i];
            var low = parseFloat(meter.getAttribute('data-minimum'));
            var high = parseFloat(meter.getAttribute('data-maximum'));
            var share = (Number(value) - low) / (high - low);
            if (!(share > 0)) share = 0;  /* also a value that is no number */
            if (share > 1) share = 1;
            var lit = meter.firstElementChild;
            lit.style.height = Math.round(share * meter.clientHeight) + 'px';
        }
    }
    if (event.type === 'start') {
        var ports = event.ports || [];
        for (var p = 0; p < ports.length; ++p) show(ports[p].symbol, ports[p].value);
    } else if (event.type === 'change') {
        show(event.symbol, event.value);
    }
}
