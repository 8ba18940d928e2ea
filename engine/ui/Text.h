#pragma once
// A text label: string, font size and alignment inside its UiRect. The window draws it.
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // Never negative: a negative size reads as 0.
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size < 0 ? 0 : size; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // A pill behind the lines, fitted to them: keeps a screen text readable over whatever the
    // world shows under it. Clear (the default) draws none.
    Color Backdrop() const { return backdrop_; }
    void SetBackdrop(Color color) { backdrop_ = color; }

private:
    std::string text_;
    float fontSize_ = 14;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    Color backdrop_ = Color::Clear;
};

}  // namespace engine
