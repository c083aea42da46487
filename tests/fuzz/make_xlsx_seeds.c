/* Writes the .xlsx seeds of corpus/xlsx with libxlsxwriter, as the shops'
 * sheet programs save them. Kept for regenerating the seeds, not built:
 *   cc make_xlsx_seeds.c $(pkg-config --cflags --libs xlsxwriter) -o /tmp/seeds && /tmp/seeds corpus/xlsx
 * then `python3 make_part_seeds.py` cuts them into the part form. */
#include <stdio.h>
#include <xlsxwriter.h>

static void members(lxw_worksheet *ws, lxw_format *date)
{
    lxw_datetime birthday = {1980, 5, 7, 0, 0, 0};
    worksheet_write_string(ws, 0, 0, "编码", NULL);
    worksheet_write_string(ws, 0, 1, "姓名", NULL);
    worksheet_write_string(ws, 0, 2, "生日", NULL);
    worksheet_write_string(ws, 0, 3, "消费", NULL);
    worksheet_write_string(ws, 1, 0, "10001", NULL);
    worksheet_write_string(ws, 1, 1, "张三_x000D_ 😀", NULL);
    worksheet_write_datetime(ws, 1, 2, &birthday, date);
    worksheet_write_number(ws, 1, 3, 1234.5, NULL);
    worksheet_write_number(ws, 2, 0, 10002, NULL);
    worksheet_write_string(ws, 2, 1, "O'Brien 100%", NULL);
    worksheet_write_number(ws, 2, 2, 45000.75, date);
    worksheet_write_formula_num(ws, 2, 3, "=D2*2", NULL, 2469);
    worksheet_write_boolean(ws, 3, 0, 1, NULL);
    worksheet_write_string(ws, 1048575, 5, "last", NULL);
}

int main(int argc, char **argv)
{
    char path[512];
    const char *dir = argc > 1 ? argv[1] : ".";
    lxw_workbook_options inline_strings = {.constant_memory = LXW_TRUE, .tmpdir = NULL};

    snprintf(path, sizeof path, "%s/members.xlsx", dir);
    lxw_workbook *wb = workbook_new(path);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\";@");
    members(workbook_add_worksheet(wb, "会员"), date);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return 1;

    /* Strings inline, as a streaming writer keeps them. */
    snprintf(path, sizeof path, "%s/inline.xlsx", dir);
    wb = workbook_new_opt(path, &inline_strings);
    date = workbook_add_format(wb);
    format_set_num_format_index(date, 14);
    members(workbook_add_worksheet(wb, NULL), date);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return 1;

    /* The second sheet active, a chart sheet-like empty first one. */
    snprintf(path, sizeof path, "%s/second_active.xlsx", dir);
    wb = workbook_new(path);
    date = workbook_add_format(wb);
    format_set_num_format(date, "[$-804]dddd, mmmm dd, yyyy");
    workbook_add_worksheet(wb, "空");
    lxw_worksheet *second = workbook_add_worksheet(wb, "数据");
    members(second, date);
    worksheet_activate(second);
    return workbook_close(wb) != LXW_NO_ERROR;
}
