// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long work (imports, the ranking) reports its progress without knowing about
// widgets: the catalogue window implements it with its progress bar and status panel;
// a headless caller passes NoProgress() or one that prints.

#include <QString>

namespace rfpro {

class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    virtual void setRange(int minimum, int maximum) { Q_UNUSED(minimum) Q_UNUSED(maximum) }
    virtual void setValue(int value) { Q_UNUSED(value) }
    virtual void setStatus(const QString& text) { Q_UNUSED(text) }
    // A step of the work that has no status text of its own (the window goes on showing the
    // last one); a caller that prints its progress names it.
    virtual void beginStep(const QString& name) { Q_UNUSED(name) }
    // Lets the window system process pending events between steps of long work.
    virtual void processEvents() {}
};

// A progress that shows nothing.
ImportProgress& NoProgress();

} // namespace rfpro
