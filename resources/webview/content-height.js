// The bottom of the body's content, its own padding, border and margin
// below included. Not the scroll height, which is never less than the view.
(function () {
  var d = document.documentElement, b = document.body;
  if (!b) return d ? Math.ceil(d.getBoundingClientRect().height) : 0;
  var m = document.createElement('div');
  m.style.cssText = 'clear:both;display:block;height:0;margin:0;padding:0;border:0';
  b.appendChild(m);
  var cs = getComputedStyle(b);
  var h = m.getBoundingClientRect().top + window.scrollY
        + (parseFloat(cs.paddingBottom) || 0) + (parseFloat(cs.borderBottomWidth) || 0)
        + (parseFloat(cs.marginBottom) || 0);
  b.removeChild(m);
  return Math.max(0, Math.ceil(h));
})
