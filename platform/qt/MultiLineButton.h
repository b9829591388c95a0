#pragma once
#include <QStyleOptionButton>
#include <QStylePainter>
#include <functional>

namespace platform {

// A Qt button whose label wraps onto several lines inside its rectangle, as a
// button with BS_MULTILINE does; the whole rectangle takes clicks. Button is a
// QPushButton, QCheckBox or QRadioButton; the style elements are those that
// draw its frame or indicator and that give its label's place.
template <typename Button, QStyle::ControlElement Frame, QStyle::SubElement Contents>
class MultiLineButton final : public Button {
public:
    MultiLineButton(const QString& text, QWidget* parent, Qt::Alignment alignment)
        : Button(text, parent), m_alignment(alignment)
    {
    }

    // A text that lies on the button's face, drawn where the label leaves a gap ("--") for it.
    void setFaceText(std::function<QString()> faceText)
    {
        m_faceText = std::move(faceText);
        faceTextChanged();
    }

    // Repaints the label with the face text, and names the button by it for screen readers.
    void faceTextChanged()
    {
        this->setAccessibleName(shownLabel());
        this->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QString label = shownLabel();
        option.text.clear();
        painter.drawControl(Frame, option);
        option.text = label;
        const QRect contents = this->style()->subElementRect(Contents, &option, this);
        painter.drawItemText(contents, static_cast<int>(m_alignment) | Qt::TextWordWrap | Qt::TextShowMnemonic,
                             this->palette(), this->isEnabled(), label, QPalette::ButtonText);
        if (this->hasFocus() && Frame != QStyle::CE_PushButtonBevel) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = contents;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    bool hitButton(const QPoint& position) const override { return this->rect().contains(position); }

private:
    QString shownLabel() const
    {
        QString label = this->text();
        if (m_faceText)
            label.replace(QStringLiteral("--"), m_faceText());
        return label;
    }

    Qt::Alignment m_alignment;
    std::function<QString()> m_faceText;
};

}  // namespace platform
