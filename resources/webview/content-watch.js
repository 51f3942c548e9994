// Tells the view (through the console, with a.message) whenever the body's
// size changes after the page is ready: a font or a picture that arrives late.
(function (a) {
  if (!window.ResizeObserver || !document.body) return;
  var last = null;
  new ResizeObserver(function () {
    var r = document.body.getBoundingClientRect();
    var k = r.width + 'x' + r.height;
    if (k === last) return;
    var first = last === null;
    last = k;
    if (!first) console.log(a.message);
  }).observe(document.body);
})
