# Prints a workbook as JSON, read by openpyxl: per worksheet its name, its cells (coordinate, Python type,
# value, number format) and the widths of the columns that have one.
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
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
