#pragma once
// The filled submit button of the sign-in, sign-up and password-reset forms. It carries its test key as
// objectName, shows a spinner in place of the label while loading, and is as high as a sixteenth of
// its window.
//
// "Enabled" is Qt's own enabled state: a disabled button is grey and ignores presses. Loading changes
// only what the button shows, so an enabled button still answers a press while the spinner turns;
// the forms keep a second attempt from starting themselves.
#include "core/integration_key.h"

#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

class SubmitButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kHeightDivisor = 16;
    static constexpr int kMinHeight = 36;
    static constexpr int kRadius = 15;
    static constexpr int kFontSize = 15;

    SubmitButton(std::optional<QString> label, std::function<void()> onPressed, IntegrationKey key,
                 bool loading = false, bool enabled = true, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    void setLabel(const std::optional<QString> &label);
    QString label() const { return label_; }
    // The spinner shown while loading (for tests and screenshots).
    QWidget *spinner() const { return spinner_; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle();
    void refresh();
    void fitToWindow();

    QString label_;
    bool loading_ = false;
    QWidget *spinner_ = nullptr;
    QWidget *watchedWindow_ = nullptr;
};
