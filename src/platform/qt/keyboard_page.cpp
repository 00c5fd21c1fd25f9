/*
 * Builds the keyboard help dialog: html_table turns the sections and rows of keyboard_help() into
 * one HTML table, which the constructor puts in a text browser above a Close button.
 */
#include "platform/qt/keyboard_page.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "host/input/key_help.h"

namespace {

QString html_table() {
    QString html = "<table cellspacing=0 cellpadding=3>";
    for (const KEY_HELP_SECTION& section : keyboard_help()) {
        // Escaped because key names may hold characters such as "<", which would be read as a tag.
        html += "<tr><th colspan=2 align=left><br>" +
                QString::fromStdString(section.title).toHtmlEscaped() + "</th></tr>";
        for (const KEY_HELP_ROW& row : section.rows)
            html += "<tr><td>" + QString::fromStdString(row.what).toHtmlEscaped() + "</td><td><b>" +
                    QString::fromStdString(row.host_keys).toHtmlEscaped() + "</b></td></tr>";
    }
    return html + "</table>";
}

} // namespace

KEYBOARD_PAGE::KEYBOARD_PAGE(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Keyboard");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QTextBrowser(this);
    text->setHtml(html_table());
    text->setMinimumSize(580, 520);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

// Runs however the dialog is hidden, by the button, Escape or the title bar.
void KEYBOARD_PAGE::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (parentWidget()) parentWidget()->window()->activateWindow();
}
