#pragma once
// A grid whose columns, sized by what they show, are wider together than
// the grid: the last ones (a date, a final date) would lie off-screen or
// cut, the more so when a vertical scroll bar comes with more rows.

class QTableView;

// The widest shown columns give way, never below their titles, until every
// column fits the grid's width with room kept for the vertical scroll bar.
// Nothing for a grid not on show (it has no width yet).
void ColunasCabem(QTableView *grade);
