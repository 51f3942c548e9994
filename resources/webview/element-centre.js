// Brings the first element that matches a.selector into view and gives its
// centre in the view's coordinates as [x, y]; null when none matches.
(function (a) {
  var e = document.querySelector(a.selector);
  if (!e) return null;
  e.scrollIntoView({ block: 'center', inline: 'center' });
  var r = e.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
})
