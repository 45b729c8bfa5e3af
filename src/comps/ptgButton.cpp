#include "comps/ptgButton.h"

#include "skins/ButtonSkin.h"
#include "skins/ImageSkin.h"

#include <QEvent>
#include <QPainter>

namespace {
// The base shows the empty box until a skin of a derived button takes over.
class DefaultButtonSkin : public ImageSkin {
public:
    DefaultButtonSkin() : ImageSkin(QStringLiteral("assets/bt_case_decoche.svg"), false) {}
};
} // namespace

ptgButton::ptgButton(QWidget* parent) : QPushButton(parent), m_skin(std::make_unique<DefaultButtonSkin>()) {
    // Drawn by its image skin: the buttons' default skin is not for it.
    ButtonSkin::markOwnSkin(this);
    connect(this, &QAbstractButton::clicked, this, [this] { dispatchEvent(Event(CLICK, true, false)); });
}

ptgButton::~ptgButton() = default;

void ptgButton::setSkin(std::unique_ptr<ImageSkin> skin) {
    if (!skin)
        return;
    m_skin = std::move(skin);
    updateGeometry();
    update();
}

QSize ptgButton::sizeHint() const {
    return QPushButton::sizeHint().expandedTo(m_skin->minimumSize());
}

QSize ptgButton::minimumSizeHint() const {
    return m_skin->minimumSize();
}

bool ptgButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    if (event->type() == QEvent::Polish && !m_creationComplete) {
        m_creationComplete = true;
        onCC();
    }
    return handled;
}

void ptgButton::onCC() {
    addEventListener(CLICK, [this](Event& e) { clic(e); });
    // Anchored at 0 from the four sides of the container: stretched by its
    // layout, or, in a container without one, kept over its whole area.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A grid row places its cells itself.
    if (QWidget* container = parentWidget();
        container && !container->layout() && !container->property("placesItsCells").toBool()) {
        setGeometry(container->rect());
        container->installEventFilter(this);
    }
}

bool ptgButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parentWidget() && !parentWidget()->layout())
        setGeometry(parentWidget()->rect());
    return QPushButton::eventFilter(watched, event);
}

void ptgButton::clic(Event&) {}

void ptgButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ImageSkin::State state = ImageSkin::State::Up;
    if (!isEnabled())
        state = ImageSkin::State::Disabled;
    else if (isDown())
        state = ImageSkin::State::Down;
    else if (underMouse())
        state = ImageSkin::State::Over;
    m_skin->draw(painter, rect(), state, text(), font(), palette().color(QPalette::ButtonText));
}
