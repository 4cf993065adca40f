#pragma once

#include "engine/RawLayout.h"

// Hex mode: the Raw rows with a hex column and a separator before the
// characters. A fixed row width groups the hex digits.
class CHexLayout final : public CRawLayout {
public:
    using CRawLayout::CRawLayout;
    void BuildColumns() override;

protected:
    // Bytes whose two digits the window shows whole.
    [[nodiscard]] std::int64_t BytesOnView() const override;
};
