#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

// Wraps a screen's body: a large spinner while its first load runs, an error
// panel with Retry while it holds an error, its own content otherwise. The
// content widget is the screen's own and lives as long as the wrapper; it is
// only hidden while the spinner or the error shows, so what the user typed in
// it survives a failed action and the screen's pointers into it stay valid.
class AsyncContent : public QWidget {
    Q_OBJECT
public:
    enum class Panel { Spinner, Error, Content };

    // Loading wins over an error; an error (even an empty text) over content.
    static Panel panelFor(bool isLoading, const std::optional<QString>& error);

    // Takes ownership of `content`.
    explicit AsyncContent(QWidget* content, QWidget* parent = nullptr);

    void setState(bool isLoading, const std::optional<QString>& error);
    void setLoading(bool isLoading) { setState(isLoading, m_error); }
    void setError(const std::optional<QString>& error) { setState(m_isLoading, error); }

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    Panel panel() const { return m_panel; }
    QWidget* content() const { return m_content; }

    QString errorText() const;
    QPushButton* retryButton() const { return m_retry; }

Q_SIGNALS:
    // The Retry button was pressed; it is always enabled.
    void retryRequested();

private:
    void showPanel();

    bool m_isLoading = false;
    std::optional<QString> m_error;
    Panel m_panel = Panel::Content;

    QStackedLayout* m_stack;
    QWidget* m_spinnerPage;
    QWidget* m_errorPage;
    QLabel* m_errorText;
    QPushButton* m_retry;
    QWidget* m_content;
};
