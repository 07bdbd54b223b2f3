# Prints a workbook as JSON, read by openpyxl: per worksheet its name, its cells (coordinate, Python type,
# value, number format) and the widths of the columns that have one; per chart sheet, in the book's
# order, its name and the cells each series of its chart reads (name, categories, values).
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book._sheets:  # worksheets and chart sheets, in the order of the book
    if isinstance(sheet, openpyxl.chartsheet.Chartsheet):
        series = []
        for chart in sheet._charts:
            for s in chart.series:
                categories = s.cat.strRef or s.cat.numRef
                series.append([s.tx.strRef.f, categories.f, s.val.numRef.f])
        sheets.append({"name": sheet.title, "cells": [], "widths": {}, "series": series})
        continue
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            if isinstance(value, (datetime.datetime, datetime.date)):
                value = value.isoformat()
            cells.append([cell.coordinate, type(cell.value).__name__, value, cell.number_format])
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
    sheets.append({"name": sheet.title, "cells": cells, "widths": widths})
print(json.dumps(sheets))
