#pragma once
// Pictures made of font glyphs: objects from the colour emoji font (food, animals, plants,
// tools, vehicles, clothes and things; no faces, people, hands, flags or signs) and symbols
// from the icon fonts and the symbol blocks of DejaVu Sans. Near-identical glyphs (clock faces,
// moon phases, outline twins of filled icons, thicker or thinner drawings of one shape) are left
// out by comparing their shapes.
#include <QImage>
#include <QString>
#include <vector>

namespace qv::tools {

class glyph_set {
public:
    // Chooses the glyphs, objects at least object_apart from each other
    // (picture_signature::distance); throws std::runtime_error when the fonts hold fewer than
    // asked for.
    glyph_set(int objects, int symbols, double object_apart = 0);
    QImage object(int index, int size) const;
    QImage symbol(int index, int size) const;

private:
    struct glyph {
        QString font_file;
        char32_t code;
    };
    std::vector<char32_t> objects_;
    std::vector<glyph> symbols_;
};

}  // namespace qv::tools
