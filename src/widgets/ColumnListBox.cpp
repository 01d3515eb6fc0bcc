/*
 * Shows ';'-separated rows in a read-only QTableWidget with fixed columns that fills the widget.
 * Each added line is also kept unchanged in rows_: row and count read rows_, while cell and the
 * selection read the table. Only a cell click by the user raises clicked.
 */
#include "widgets/ColumnListBox.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace verbalux {

ColumnListBox::ColumnListBox(const QList<Column>& columns, QWidget* parent)
    : QWidget(parent), table_(new QTableWidget(0, columns.size(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    QStringList titles;
    for (const Column& c : columns)
        titles << c.title;
    table_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i)
        table_->setColumnWidth(i, columns[i].width);
    table_->verticalHeader()->hide();
    // The row header is hidden and rows are 16 pixels high.
    table_->verticalHeader()->setDefaultSectionSize(16);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(true);
    setSelectedRowColors(QColor(0, 128, 128), Qt::white);
    // The cell's row and column are dropped; only the fact that a click happened is passed on.
    connect(table_, &QTableWidget::cellClicked, this, [this] { emit clicked(); });
}

// Each call replaces the table's whole style sheet, so the black, lime and yellow rules are
// written again, with the new colour names filled in for %1 and %2.
void ColumnListBox::setSelectedRowColors(const QColor& background, const QColor& text) {
    // Selectors of the table's own kinds only: nothing reaches a window or a hint.
    table_->setStyleSheet(
        QStringLiteral(
            "QTableWidget { background: black; color: lime; font-weight: bold; "
            "gridline-color: #ffffe1; }"
            "QTableWidget::item:selected { background: %1; color: %2; font-weight: bold; }"
            "QHeaderView::section { color: yellow; font-weight: bold; background: black; "
            "border: 1px solid #ffffe1; }")
            .arg(background.name(), text.name()));
}

void ColumnListBox::clear() {
    rows_.clear();
    table_->setRowCount(0);
}

void ColumnListBox::addRow(const QString& line) {
    const int columns = table_->columnCount();
    QStringList fields = line.split(QLatin1Char(';'));
    // Fields past the last column are joined back onto it: with three columns, "a;b;c;d" becomes
    // a, b and "c;d". With no columns, nothing is merged.
    while (fields.size() > columns && columns > 0) {
        const QString last = fields.takeLast();
        fields.last() += QLatin1Char(';') + last;
    }
    const int r = table_->rowCount();
    table_->insertRow(r);
    for (int c = 0; c < columns; ++c) {
        // value() gives an empty string for a missing field, so a short line leaves its last cells
        // blank.
        auto* item = new QTableWidgetItem(fields.value(c));
        item->setTextAlignment(Qt::AlignCenter);
        table_->setItem(r, c, item);
    }
    rows_.append(line);
}

QString ColumnListBox::cell(int row, int column) const {
    const QTableWidgetItem* item = table_->item(row, column);
    return item ? item->text() : QString();
}

int ColumnListBox::itemIndex() const {
    const auto selected = table_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ColumnListBox::setItemIndex(int index) {
    if (index < 0 || index >= table_->rowCount()) {
        table_->clearSelection();
        return;
    }
    table_->selectRow(index);
}

} // namespace verbalux
