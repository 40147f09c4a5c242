#include "pdfengine/long_tables.h"

#include <charconv>

namespace pdfengine {
namespace {

// A function of (minRows, pieceRows, split) run in the page after it has
// loaded. It finds the table bodies of tables with at least minRows rows
// that hold more than pieceRows rows and can be cut (every pieceRows rows,
// never inside a rowspan group). Without split it only counts them; with
// split it moves the rows of each such body into consecutive tables of
// fixed column widths held by one cell of a single row that replaces them,
// so that the table keeps its caption, header and footer (repeated on every
// page by the browser) and the browser lays out many short tables instead of
// one long one. Either way it answers {elements, long} or {elements, pieces}.
constexpr const char kScript[] = R"js(
((minRows, pieceRows, split) => {
  'use strict';
  // Properties whose value a row or cell may owe to its place among its
  // siblings (:first-child, :nth-child, + ...): pinned on the rows at the
  // joins so that moving them into a piece does not change how they look.
  const pinned = [
    'background-color', 'background-image', 'color', 'font-weight', 'font-style',
    'text-decoration-line', 'border-top-width', 'border-top-style', 'border-top-color',
    'border-bottom-width', 'border-bottom-style', 'border-bottom-color',
    'border-left-width', 'border-left-style', 'border-left-color',
    'border-right-width', 'border-right-style', 'border-right-color',
    'padding-top', 'padding-bottom', 'height'];

  const longBodies = (table) => {
    if (table.rows.length < minRows) return [];
    return Array.from(table.tBodies).filter((body) => body.rows.length > pieceRows);
  };

  // Where the body may be cut: every pieceRows rows, never inside a group
  // of rows joined by rowspan (the cut then comes after the group), and
  // only before a row of odd place, so that rows keep their parity among
  // their siblings (:nth-child(even) striping; with no rowspan in the way,
  // any period that divides pieceRows).
  const cuts = (body) => {
    const rows = [...body.rows], found = [];
    let reach = 0;  // the last row a cell seen so far spans into
    let last = 0;   // where the current piece starts
    rows.forEach((row, i) => {
      if (i - last >= pieceRows && reach < i && i % 2 === 0) found.push(last = i);
      for (const cell of row.cells)
        reach = Math.max(reach, cell.rowSpan === 0 ? rows.length : i + cell.rowSpan - 1);
    });
    return found;
  };

  // The table's columns, as the cells of a row in which each cell fills one
  // column lie; nothing when no such row comes early in the table.
  const columnCells = (table, body) => {
    let columns = 0;
    const sample = [...table.rows].slice(0, 50).concat([...body.rows].slice(0, 200));
    for (const row of sample) {
      let n = 0;
      for (const cell of row.cells) n += cell.colSpan;
      columns = Math.max(columns, n);
    }
    for (const row of sample) {
      const cells = [...row.cells];
      if (cells.length === columns && cells.every((cell) => cell.colSpan === 1))
        return cells.map((cell) => cell.getBoundingClientRect());
    }
    return null;
  };

  const snapshot = (element) => {
    const style = getComputedStyle(element);
    return pinned.map((name) => style.getPropertyValue(name));
  };

  const border = (element, side) => {
    const style = getComputedStyle(element);
    const [width, kind, color] = ['width', 'style', 'color'].map(
        (p) => style.getPropertyValue(`border-${side}-${p}`));
    return {width: parseFloat(width), kind, color, css: `${width} ${kind} ${color}`};
  };
  // Which of two borders that meet the collapsing model draws.
  const ranks = ['none', 'inset', 'groove', 'outset', 'ridge', 'dotted', 'dashed', 'solid',
                 'double'];
  const stronger = (a, b) => {
    if (a.kind === 'hidden' || b.kind === 'hidden') return a.kind === 'hidden' ? a : b;
    if (a.kind === 'none' || b.kind === 'none') return a.kind === 'none' ? b : a;
    if (a.width !== b.width) return a.width > b.width ? a : b;
    return ranks.indexOf(b.kind) > ranks.indexOf(a.kind) ? b : a;
  };

  const elements = document.getElementsByTagName('*').length;
  const long = [];
  for (const table of document.querySelectorAll('table')) {
    if (table.querySelector(':scope > colgroup > col[span]:not([span="1"])')) continue;
    for (const body of longBodies(table)) {
      const at = cuts(body);
      if (at.length) long.push({table, body, at});
    }
  }
  if (!split) return {elements, long: long.length};

  // Measures everything first, so that the page is laid out once.
  const plans = [];
  for (const {table, body, at} of long) {
    const cells = columnCells(table, body);
    if (!cells) continue;
    const style = getComputedStyle(table);
    const box = table.getBoundingClientRect();
    const collapse = style.borderCollapse === 'collapse';
    const rows = body.rows;
    const firstRow = rows[0].cells, lastRow = rows[rows.length - 1].cells;
    // The header and footer the browser repeats on every page.
    const head = body === table.tBodies[0] && table.tHead && table.tHead.rows.length ?
        table.tHead.rows[table.tHead.rows.length - 1].cells : null;
    const foot = body === table.tBodies[table.tBodies.length - 1] && table.tFoot &&
        table.tFoot.rows.length ? table.tFoot.rows[0].cells : null;
    const edges = {
      top: border(firstRow[0], 'top').css, bottom: border(lastRow[0], 'bottom').css,
      left: border(table, 'left').css, right: border(table, 'right').css,
    };
    // A box broken across pages reaches down to the foot of each page, the
    // wrapping cell and the table with it: the table's own side lines are
    // drawn by the rows instead, which end where the rows do.
    const sideLines = [];
    for (const row of table.rows) {
      if (row.parentElement === body || !row.cells.length) continue;
      const first = row.cells[0], last = row.cells[row.cells.length - 1];
      sideLines.push([first, 'left', stronger(border(table, 'left'), border(first, 'left')).css]);
      sideLines.push([last, 'right', stronger(border(table, 'right'), border(last, 'right')).css]);
    }
    // The lines the body shares with a header or footer are drawn by its
    // first and last rows, as the stronger of the two lines. Under a
    // header repeated on a later page the browser draws the line of the
    // row that starts the page, as it does for a whole table: the header's
    // own line is made transparent (keeping its width, so that the rows
    // stay in place) and the first piece moves up by it. Above a footer,
    // the row that ends the page draws the line: the footer's is left out.
    const meet = (cells, others, side, otherSide) => [...cells].map((cell, i) => {
      const other = others[Math.min(i, others.length - 1)];
      return [cell, stronger(border(other, otherSide), border(cell, side)).css];
    });
    const firstLines = head && head.length ? meet(firstRow, head, 'top', 'bottom') : null;
    const firstWidth = head && head.length ? border(head[0], 'bottom').width : 0;
    const lastLines = foot && foot.length ? meet(lastRow, foot, 'bottom', 'top') : null;
    const joins = [];
    for (const i of at)
      for (const row of [rows[i - 1], rows[i]])
        for (const element of [row, ...row.cells]) joins.push([element, snapshot(element)]);
    // The width of the line at each join, which the piece below draws.
    const lines = at.map((i) => Math.max(
        ...[...rows[i - 1].cells].map((c) => border(c, 'bottom').width),
        ...[...rows[i].cells].map((c) => border(c, 'top').width)));
    plans.push({
      table, body, at, joins, collapse, lines,
      widths: cells.map((cell) => cell.width),
      // A table as wide as the space it is in stays so at any page width;
      // another keeps the width it has.
      tableWidth: Math.abs(box.width - table.parentElement.clientWidth) < 1 ?
          '100%' : `${box.width}px`,
      spacing: style.borderSpacing.split(' ').map(parseFloat),
      edges, head, foot, firstLines, lastLines, sideLines, firstWidth,
    });
  }

  // Columns of the given widths, as shares of their sum, keeping what the
  // table's own columns say (their classes, backgrounds).
  const columns = (table, widths) => {
    const group = document.createElement('colgroup');
    const existing = [...table.querySelectorAll(':scope > colgroup > col')];
    const total = widths.reduce((sum, width) => sum + width, 0);
    widths.forEach((width, i) => {
      const col = existing[i] ? existing[i].cloneNode(false) : document.createElement('col');
      col.style.width = `${100 * width / total}%`;
      group.appendChild(col);
    });
    return group;
  };

  let pieces = 0;
  for (const plan of plans) {
    const {table, body, at, collapse} = plan;
    const [spaceX, spaceY = spaceX] = plan.spacing;
    // The table keeps its caption, header and footer (which the browser
    // repeats on every page) and its own columns, now of fixed widths.
    table.style.setProperty('table-layout', 'fixed', 'important');
    table.style.setProperty('width', plan.tableWidth, 'important');
    const ownColumns = [...table.querySelectorAll(':scope > colgroup')];
    const group = columns(table, plan.widths);
    ownColumns.forEach((g) => g.remove());
    table.insertBefore(group, table.tHead || table.tBodies[0] || null);

    const rows = [...body.rows];
    const bounds = [0, ...at, rows.length];
    const cell = document.createElement('td');
    cell.colSpan = plan.widths.length;
    cell.style.cssText = 'all: unset; display: table-cell; padding: 0; border: none;';
    if (collapse) {
      const pin = (element, name, value) => element.style.setProperty(name, value, 'important');
      for (const side of ['left', 'right']) pin(table, `border-${side}-style`, 'none');
      for (const [c, side, line] of plan.sideLines) pin(c, `border-${side}`, line);
      cell.style.setProperty('border-top', plan.firstLines ? 'none' : plan.edges.top);
      cell.style.setProperty('border-bottom', plan.lastLines ? 'none' : plan.edges.bottom);
      for (const c of plan.head || []) pin(c, 'border-bottom-color', 'transparent');
      for (const c of plan.foot || []) pin(c, 'border-top-style', 'none');
      for (const [c, line] of plan.firstLines || []) pin(c, 'border-top', line);
      for (const [c, line] of plan.lastLines || []) pin(c, 'border-bottom', line);
    }
    for (let p = 0; p + 1 < bounds.length; ++p) {
      const piece = document.createElement('table');
      let css = 'all: unset; display: table; table-layout: fixed; box-sizing: border-box;' +
          `border-collapse: ${collapse ? 'collapse' : 'separate'};`;
      if (collapse) {
        // The rows above a join draw the line there, as a page break inside
        // a piece draws it. The side lines are the table's, met by the
        // rows'; the top and bottom ones are drawn by the wrapping cell, or
        // by the first and last rows where they meet a header or footer.
        css += `width: 100%; border-left: ${plan.edges.left}; border-right: ${plan.edges.right};`;
        if (p > 0 || !plan.firstLines) css += 'border-top: hidden;';
        if (p + 2 === bounds.length && !plan.lastLines) css += 'border-bottom: hidden;';
        // Half of a table's edge line lies outside its rows: the piece
        // below a join moves up by that half, so rows keep their places.
        if (p > 0) css += `margin-top: ${-plan.lines[p - 1] / 2}px;`;
        if (p === 0 && plan.firstLines) css += `margin-top: ${-plan.firstWidth}px;`;
      } else {
        css += `border-spacing: ${spaceX}px ${spaceY}px; width: calc(100% + ${2 * spaceX}px);` +
            `margin: ${-spaceY}px ${-spaceX}px ${p + 2 === bounds.length ? -spaceY : 0}px;`;
      }
      piece.style.cssText = css;
      piece.appendChild(columns(table, plan.widths));
      const part = body.cloneNode(false);
      part.removeAttribute('id');
      for (let i = bounds[p]; i < bounds[p + 1]; ++i) part.appendChild(rows[i]);
      piece.appendChild(part);
      cell.appendChild(piece);
      ++pieces;
    }
    // Not a tr, so that no rule for rows (tr:first-child, tr:last-child...)
    // reaches the rows inside it through it.
    const row = document.createElement('qdl-row');
    row.style.cssText = 'all: unset; display: table-row;';
    row.appendChild(cell);
    body.appendChild(row);
  }

  // Read all, then write all: a write between two reads would have the
  // browser work out the styles of the whole page again.
  const joins = plans.flatMap((plan) => plan.joins);
  const after = joins.map(([element]) => snapshot(element));
  joins.forEach(([element, before], j) => {
    pinned.forEach((name, i) => {
      if (after[j][i] !== before[i]) element.style.setProperty(name, before[i], 'important');
    });
  });
  return {elements, pieces};
})
)js";

bool readCount(std::string_view text, int* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value > 0;
}

}  // namespace

std::optional<LongTableSettings> parseLongTableSettings(std::string_view text) {
  LongTableSettings settings;
  const size_t comma = text.find(',');
  if (!readCount(text.substr(0, comma), &settings.minRows)) return std::nullopt;
  if (comma != std::string_view::npos && !readCount(text.substr(comma + 1), &settings.pieceRows))
    return std::nullopt;
  return settings;
}

std::string longTableSurvey(const LongTableSettings& settings) {
  return "(() => { let long = 0; for (const t of document.querySelectorAll('table')) "
         "if (t.rows.length >= " + std::to_string(settings.minRows) + ") ++long; "
         "return {elements: document.getElementsByTagName('*').length, long}; })()";
}

std::string longTableCut(const LongTableSettings& settings) {
  return std::string(kScript) + "(" + std::to_string(settings.minRows) + ", " +
         std::to_string(settings.pieceRows) + ", true)";
}

}  // namespace pdfengine
