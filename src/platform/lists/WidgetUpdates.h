#pragma once

class QWidget;

// A widget made or parented while an ancestor had its updates switched off
// for a moment (QStackedWidget does that while it changes its page) can keep
// them off after the ancestor turns them on again, and is then never
// painted. Turns painting back on for root and every widget below it that
// lost it that way (not those switched off on purpose). Main thread only.
void restoreWidgetUpdates(QWidget *root);
