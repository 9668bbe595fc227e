// qv_categorypicgen: draws the divided-attention game's category pictures (cards, dice, people,
// tools) into the build's assets folder, a tool of its own so that other pictures are not drawn
// again when only these change.
#include "category_set.h"
#include "fonts.h"
#include "generator_main.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_categorypicgen", QStringLiteral("Draws the divided-attention category pictures."),
        [] { return category_set::files(); },
        [](const QString& dir) {
            fonts::load();
            category_set::write(dir);
        });
}
