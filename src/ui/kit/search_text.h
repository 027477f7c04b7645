#pragma once
// The main window's shared search text: the Trade page searches with it, and the window clears it on
// every rail selection. changed() fires on every change.
#include <QObject>
#include <QString>

class SearchText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QString &text() const { return text_; }
    void setText(const QString &text)
    {
        if (text == text_)
            return;
        text_ = text;
        emit changed(text_);
    }
    void clear() { setText(QString()); }

signals:
    void changed(const QString &text);

private:
    QString text_;
};
