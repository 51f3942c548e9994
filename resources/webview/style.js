// Puts a.css in the page's style element of id a.id, made at the end of the
// head (after the page's own styles) when missing; an empty css removes it.
(function (a) {
  var s = document.getElementById(a.id);
  if (!a.css) {
    if (s) s.remove();
    return;
  }
  if (!s) {
    s = document.createElement('style');
    s.id = a.id;
    (document.head || document.documentElement).appendChild(s);
  }
  s.textContent = a.css;
})
