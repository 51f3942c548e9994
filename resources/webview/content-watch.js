// Tells the view (through the console, with a.message) whenever the body's
// size is seen anew after the page is ready: a font or a picture that
// arrives late. The first look counts too: it comes with the page's first
// frame, and a page loaded out of sight may have changed since it was
// measured.
(function (a) {
  if (!window.ResizeObserver || !document.body) return;
  var last = null;
  new ResizeObserver(function () {
    var r = document.body.getBoundingClientRect();
    var k = r.width + 'x' + r.height;
    if (k === last) return;
    last = k;
    console.log(a.message);
  }).observe(document.body);
})
