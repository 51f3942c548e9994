// Once the page has the size a.width by a.height (in CSS pixels, give or
// take one), it marks its root with an outline no one can see for two
// animation frames, so that it draws itself again at that size. Animation
// frames run only while the page is shown; a page that never takes the size
// gives up after about two seconds.
(function (a) {
  var w = a.width, h = a.height, tries = 0;
  function step() {
    if ((Math.abs(window.innerWidth - w) > 1 || Math.abs(window.innerHeight - h) > 1) && tries++ < 120) {
      requestAnimationFrame(step);
      return;
    }
    var s = document.documentElement.style, kept = s.outline;
    s.outline = '1px solid rgba(0,0,0,0.004)';
    requestAnimationFrame(function () { requestAnimationFrame(function () { s.outline = kept; }); });
  }
  requestAnimationFrame(step);
})
