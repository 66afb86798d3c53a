#pragma once

#include "components/ElidedLabel.h"

#include <optional>

// Why a sheet's last request failed, drawn inside the sheet above its
// buttons: in the danger colour, wrapping within the sheet's width (inside a
// word too, when one word is wider than a line), held to a few lines so a
// long reply cannot push the buttons away. The last line ends in "…" when
// there is more, and the whole text is the tooltip. Hidden while there is
// nothing to say; the window it is in grows to show it whole.
class FormErrorText : public ElidedLabel {
    Q_OBJECT
public:
    static constexpr int kMaximumLines = 4;

    explicit FormErrorText(QWidget* parent = nullptr);

    void setError(const std::optional<QString>& error);

private:
    void growWindowToFit();
};
