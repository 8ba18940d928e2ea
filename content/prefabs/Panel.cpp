/*
 * Turns a list of row descriptions into one finished modal panel and hands back references to the
 * parts a caller still has to wire up. BuildPanel works out the card's height from the row count,
 * then nests root, card, rows and labels, leaning on RoundedBox and Label, which the shell's
 * screens use too. Siblings draw in creation order, so whatever must lie on top is made later.
 * ReadPanels has to fill the look before a panel is built from it. No click is bound here, bars
 * start at zero and prices start blank.
 */
#include "content/prefabs/Panel.h"

#include "engine/ui/UiRect.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// The card's height and the rows' tops are both worked out from these four, so a change to one
// moves the two together.
constexpr float kHeader = 150;
constexpr float kRowHeight = 200;
constexpr float kRowGap = 20;
constexpr float kMargin = 30;

// With equal anchors `size` is the box's own size; with anchors {0,0} and {1,1} it is added to the
// parent's, so an empty size fills the parent exactly.
engine::UiRect& Layout(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
    auto& rect = o.AddComponent<engine::UiRect>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::Image& Fill(GameObject& o, Color color, float radius) {
    auto& image = o.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetCornerRadius(radius);
    return image;
}

// The four-step bar: a dark track, the fill over it and three notches marking the levels.
engine::Image& Bar(engine::Scene& scene, engine::Transform& row, const PanelLook& look) {
    // Starts 200 from the row's left, level with the name box, and spans 24 to 60 below the row's
    // middle, clear of the name above it.
    GameObject& track = RoundedBox(scene, "Bar", row, {0, 0.5f}, {200, -42}, {360, 36}, look.barBack, 18);
    GameObject& fill = scene.CreateObject("Fill", &track.GetTransform());
    Layout(fill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    engine::Image& bar = Fill(fill, look.barFill, 18);
    bar.SetType(engine::ImageType::Filled);
    bar.SetFillMethod(engine::FillMethod::Horizontal);
    bar.SetFillAmount(0);
    // The fill and its notches are decoration, so they leave presses to what lies under them.
    bar.SetRaycastTarget(false);
    for (int i = 1; i < 4; ++i) {
        GameObject& notch = scene.CreateObject("Notch", &track.GetTransform());
        // Notches fall at 0.25, 0.5 and 0.75 of the track. Painted in the row's own colour, they
        // look like gaps that cut the bar into four.
        const float at = float(i) / 4;
        Layout(notch, {at, 0}, {at, 1}, {0.5f, 0.5f}, {}, {5, 0});
        Fill(notch, look.row, 0).SetRaycastTarget(false);
    }
    return bar;
}

}  // namespace

void ReadPanels(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("panels");
    PanelLook& p = d.panels;
    p.dim = r.Colour("dim");
    p.card = r.Colour("card");
    p.header = r.Colour("header");
    p.row = r.Colour("row");
    p.text = r.Colour("text");
    p.barBack = r.Colour("barBack");
    p.barFill = r.Colour("barFill");
    p.button = r.Colour("button");
    p.close = r.Colour("close");
    p.width = r.Number("width", 400, 1080);
    p.titleFontSize = r.Number("titleFontSize", 8, 200);
    p.nameFontSize = r.Number("nameFontSize", 8, 200);
    p.priceFontSize = r.Number("priceFontSize", 8, 200);
}

GameObject& RoundedBox(engine::Scene& scene, const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 position,
                       Vector2 size, Color color, float radius) {
    GameObject& o = scene.CreateObject(name, &parent);
    // One point serves as both anchors and as pivot, so `position` runs from that point of the
    // parent to the same point of the box: {1, 0.5} with {-24, 0} puts the right edge 24 inside
    // the parent's right edge.
    Layout(o, anchor, anchor, anchor, position, size);
    Fill(o, color, radius);
    return o;
}

engine::Text& Label(engine::Scene& scene, const std::string& name, engine::Transform& parent, const std::string& text, float fontSize,
                    Color color, engine::TextAlignment alignment) {
    GameObject& o = scene.CreateObject(name, &parent);
    Layout(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto& label = o.AddComponent<engine::Text>(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(alignment);
    // Labels sit on top of buttons; as a press target the text would take the press meant for the
    // button below.
    label.SetRaycastTarget(false);
    return label;
}

BuiltPanel BuildPanel(engine::Scene& scene, engine::Transform& canvas, const PanelLook& look, const PanelContent& page) {
    BuiltPanel out;
    // The dimmed screen takes every press that misses the card, so nothing behind it reacts.
    GameObject& root = scene.CreateObject(page.name, &canvas);
    Layout(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Fill(root, look.dim, 0);
    out.root = &root;

    const float rowWidth = look.width - 2 * kMargin;
    // The last row has no gap after it, hence the final subtraction. Three rows give 150 + 30 +
    // 660 + 30 - 20 = 850: the third row ends at 820, which leaves the margin of 30.
    const float height = kHeader + kMargin + float(page.rows.size()) * (kRowHeight + kRowGap) + kMargin - kRowGap;
    // Made before the card, so that it shows just as a strip 14 below it.
    RoundedBox(scene, "Shadow", root.GetTransform(), {0.5f, 0.5f}, {0, -14}, {look.width, height}, {0, 0, 0, 0.3f}, 48);
    GameObject& card = RoundedBox(scene, "Card", root.GetTransform(), {0.5f, 0.5f}, {}, {look.width, height}, look.card, 48);
    engine::Transform& body = card.GetTransform();

    // The title band: rounded at the top, square where it meets the rows.
    GameObject& band = RoundedBox(scene, "Header", body, {0.5f, 1}, {}, {look.width, kHeader}, look.header, 48);
    // Covers the lowest 48 of the band, from -102 to -150, which is exactly where its corners of
    // radius 48 curve in. Keep the radius and this height equal.
    RoundedBox(scene, "HeaderFoot", body, {0.5f, 1}, {0, -kHeader + 48}, {look.width, 48}, look.header, 0);
    out.title = &Label(scene, "Title", band.GetTransform(), page.title, look.titleFontSize, Color::White);

    for (std::size_t i = 0; i < page.rows.size(); ++i) {
        const PanelRowContent& line = page.rows[i];
        PanelRow row;
        // Measured down from the card's top edge: row 0 starts at -180, row 1 at -400.
        const float top = -(kHeader + kMargin + float(i) * (kRowHeight + kRowGap));
        GameObject& rowCard = RoundedBox(scene, "Row " + line.name, body, {0.5f, 1}, {0, top}, {rowWidth, kRowHeight}, look.row, 30);
        engine::Transform& r = rowCard.GetTransform();
        row.root = &rowCard;
        GameObject& icon = RoundedBox(scene, "Icon", r, {0, 0.5f}, {24, 0}, {150, 150}, line.iconColor, 36);
        Label(scene, "Glyph", icon.GetTransform(), line.icon, 96, Color::White);
        GameObject& nameBox = scene.CreateObject("Name", &r);
        // With a bar below it the name moves up by 36; without one it is centred in the row.
        Layout(nameBox, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200, line.bar ? 36.0f : 0.0f}, {380, 70});
        row.name = &Label(scene, "Text", nameBox.GetTransform(), line.name, look.nameFontSize, look.text, engine::TextAlignment::MiddleLeft);
        if (line.bar) row.bar = &Bar(scene, r, look);
        if (line.button) {
            GameObject& b = RoundedBox(scene, "Buy", r, {1, 0.5f}, {-24, 0}, {250, 130}, look.button, 34);
            row.button = &b.AddComponent<engine::Button>();
            // Blank until the caller writes a price through `row.price`.
            row.price = &Label(scene, "Price", b.GetTransform(), "", look.priceFontSize, Color::White);
        }
        out.rows.push_back(row);
    }

    // Over the card's top-right corner, where a thumb finds it.
    GameObject& close = RoundedBox(scene, "Close", body, {1, 1}, {24, 24}, {116, 116}, look.close, 58);
    // A radius of 58 is half the side of 116, which makes the box a circle.
    out.close = &close.AddComponent<engine::Button>();
    Label(scene, "Cross", close.GetTransform(), "\u2715", 64, Color::White);
    return out;
}

}  // namespace content
