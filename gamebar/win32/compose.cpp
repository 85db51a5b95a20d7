#include "gamebar/win32/compose.h"

#include <algorithm>
#include <cmath>

#include "gamebar/win32/elements.h"
#include "gamebar/win32/text.h"

namespace veltrane::gamebar::win32 {

namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

int toPhysical(double viewPixels, double scale) { return static_cast<int>(std::lround(viewPixels * scale)); }

Box inside(Box box, const Thickness& margin, double scale) {
    return {box.left + toPhysical(margin.left, scale), box.top + toPhysical(margin.top, scale),
            box.right - toPhysical(margin.right, scale), box.bottom - toPhysical(margin.bottom, scale)};
}

// Where a child of the given size lies in its slot. A stretched child of fixed size is
// centred, as XAML does.
Box place(Box slot, int width, int height, HorizontalAlignment horizontal, VerticalAlignment vertical) {
    int x = horizontal == HorizontalAlignment::Left    ? slot.left
            : horizontal == HorizontalAlignment::Right ? slot.right - width
                                                       : slot.left + (slot.width() - width) / 2;
    int y = vertical == VerticalAlignment::Top      ? slot.top
            : vertical == VerticalAlignment::Bottom ? slot.bottom - height
                                                    : slot.top + (slot.height() - height) / 2;
    return {x, y, x + width, y + height};
}

std::uint8_t scaled(std::uint8_t value, double factor) { return static_cast<std::uint8_t>(std::lround(value * factor)); }

void drawImage(Canvas& canvas, const ImageImpl& image, Box slot, double scale) {
    const BitmapImpl* bitmap = image.source.get();
    if (!bitmap || bitmap->width == 0) return;
    int width = std::isnan(image.width) ? static_cast<int>(bitmap->width) : toPhysical(image.width, scale);
    int height = std::isnan(image.height) ? static_cast<int>(bitmap->height) : toPhysical(image.height, scale);
    if (width <= 0 || height <= 0) return;
    Box box = place(inside(slot, image.margin, scale), width, height, image.horizontal, image.vertical);
    double opacity = std::clamp(image.opacity, 0.0, 1.0);
    // At the element's own size this is a 1:1 copy; otherwise nearest neighbour.
    for (int y = 0; y < height; ++y) {
        int canvasY = box.top + y;
        if (canvasY < 0 || canvasY >= canvas.height) continue;
        std::size_t sourceRow = std::size_t(y) * bitmap->height / height * bitmap->width;
        for (int x = 0; x < width; ++x) {
            int canvasX = box.left + x;
            if (canvasX < 0 || canvasX >= canvas.width) continue;
            const std::uint8_t* source = &bitmap->pixels[(sourceRow + std::size_t(x) * bitmap->width / width) * 4];
            std::uint8_t pixel[4] = {scaled(source[0], opacity), scaled(source[1], opacity), scaled(source[2], opacity),
                                     scaled(source[3], opacity)};
            blend(canvas, (std::size_t(canvasY) * canvas.width + canvasX) * 4, pixel);
        }
    }
}

void drawText(Canvas& canvas, const TextBlockImpl& block, Box slot, double scale) {
    Box area = inside(slot, block.margin, scale);
    TextMask mask = renderText(block.text, area.width(), block.wrapping == TextWrapping::Wrap, scale);
    if (mask.width == 0) return;
    Box box = place(area, mask.width, mask.height, block.horizontal, block.vertical);
    Color color = block.foreground ? block.foreground->color : Color{255, 0, 0, 0};
    for (int y = 0; y < mask.height; ++y) {
        int canvasY = box.top + y;
        if (canvasY < 0 || canvasY >= canvas.height) continue;
        for (int x = 0; x < mask.width; ++x) {
            int canvasX = box.left + x;
            std::uint8_t ink = mask.coverage[std::size_t(y) * mask.width + x];
            if (ink == 0 || canvasX < 0 || canvasX >= canvas.width) continue;
            double alpha = ink / 255.0 * color.a / 255.0;
            std::uint8_t pixel[4] = {scaled(color.b, alpha), scaled(color.g, alpha), scaled(color.r, alpha),
                                     static_cast<std::uint8_t>(std::lround(alpha * 255))};
            blend(canvas, (std::size_t(canvasY) * canvas.width + canvasX) * 4, pixel);
        }
    }
}

void draw(Canvas& canvas, const UIElement* element, Box slot, double scale) {
    if (!element) return;
    if (auto* frame = dynamic_cast<const FrameImpl*>(element)) {
        if (frame->visibility == Visibility::Collapsed) return;
        draw(canvas, frame->content.get(), slot, scale);
    } else if (auto* grid = dynamic_cast<const GridImpl*>(element)) {
        if (grid->visibility == Visibility::Collapsed) return;
        for (const auto& child : grid->children) draw(canvas, child.get(), slot, scale);
    } else if (auto* image = dynamic_cast<const ImageImpl*>(element)) {
        if (image->visibility == Visibility::Visible) drawImage(canvas, *image, slot, scale);
    } else if (auto* text = dynamic_cast<const TextBlockImpl*>(element)) {
        if (text->visibility == Visibility::Visible) drawText(canvas, *text, slot, scale);
    }
}

}  // namespace

void blend(Canvas& canvas, std::size_t offset, const std::uint8_t* bgra) {
    std::uint8_t* target = &canvas.pixels[offset];
    unsigned keep = 255u - bgra[3];
    for (int channel = 0; channel < 4; ++channel)
        target[channel] = static_cast<std::uint8_t>(bgra[channel] + (target[channel] * keep + 127) / 255);
}

void fillOpaque(Canvas& canvas, Color color) {
    for (std::size_t i = 0; i < canvas.pixels.size(); i += 4) {
        canvas.pixels[i] = color.b;
        canvas.pixels[i + 1] = color.g;
        canvas.pixels[i + 2] = color.r;
        canvas.pixels[i + 3] = 255;
    }
}

bool takesPointer(const UIElement* element) {
    if (auto* frame = dynamic_cast<const FrameImpl*>(element))
        return frame->hitTestVisible && frame->visibility == Visibility::Visible && takesPointer(frame->content.get());
    if (auto* grid = dynamic_cast<const GridImpl*>(element)) {
        if (!grid->hitTestVisible || grid->visibility == Visibility::Collapsed) return false;
        for (const auto& child : grid->children)
            if (takesPointer(child.get())) return true;
        return false;
    }
    if (auto* image = dynamic_cast<const ImageImpl*>(element))
        return image->hitTestVisible && image->visibility == Visibility::Visible && image->source;
    if (auto* text = dynamic_cast<const TextBlockImpl*>(element))
        return text->visibility == Visibility::Visible && !text->text.empty();
    return false;
}

void compose(Canvas& canvas, const UIElement* content, double scale) {
    draw(canvas, content, {0, 0, canvas.width, canvas.height}, scale);
}

}  // namespace veltrane::gamebar::win32
