#pragma once

#include <QCheckBox>

// A check box whose mnemonic (Alt and its letter) toggles it at once. Qt's
// own box animates a click and toggles 100 ms later, so that a quick Alt+X
// then Enter would end a dialog before the box changed.
class CAtOnceCheckBox final : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    bool event(QEvent* event) override;
};
