#pragma once

#include <QListWidget>
#include <optional>

// A list with one entry for each of the engine's key colours, painted in that colour.
class KeyColorBox : public QListWidget {
public:
    explicit KeyColorBox(QWidget* parent);

    // Keeps the selection and the scroll position as far as there are still colours for them.
    void ShowEngineColors();

    std::optional<int> Selected() const;
};
