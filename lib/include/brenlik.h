/*
 * brenlik: card access and trace rendering for the Quorvex 220.
 *
 * Plain C routines with fixed argument lists. Integer arguments are 32-bit;
 * most routines use only their low 16 bits. Records and sample buffers are
 * passed by pointer and owned by the caller; device contexts are 32-bit
 * handles. The library keeps no state between calls.
 */
#ifndef BRENLIK_H
#define BRENLIK_H

#include <stdint.h>

#if defined(BRENLIK_BUILDING)
#define BRENLIK_API __attribute__((visibility("default")))
#else
#define BRENLIK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Card setting: filled by the program, only read by the library. */
typedef struct card_setting {
    int16_t clock_divider;
    int16_t trig_code;
    int16_t ch1_range;
    int16_t ch1_coupling;
    int16_t ch2_range;
    int16_t ch2_coupling;
    int16_t run_flag;
    int16_t time_base;
    int16_t start_pos;
    int16_t interpolate;
    int16_t dot_mode;
} card_setting;

/* Drawing surface and its margins; the library reads every field unsigned. */
typedef struct graph_area {
    int16_t area_width;
    int16_t area_height;
    int16_t margin_left;
    int16_t margin_right;
    int16_t margin_top;
    int16_t margin_bottom;
    int16_t point_sampling;
} graph_area;

/* Knob picture geometry; the insets are a tenth of the picture's size. */
typedef struct knob_area {
    int16_t knob_width;
    int16_t knob_height;
    int16_t inset_x;
    int16_t reserved1;
    int16_t inset_y;
    int16_t reserved2;
} knob_area;

/* Length of every sample buffer the program owns. */
#define BRENLIK_BUFFER_LEN 33001
/* Result of a search that found nothing. */
#define BRENLIK_NOT_FOUND 20000

/* ---- Port access --------------------------------------------------------- */
BRENLIK_API int32_t ListBox(int32_t mode, int32_t port, int32_t value);

/* ---- Card set-up ---------------------------------------------------------- */
BRENLIK_API int16_t port_init(int32_t base, const card_setting *setting);
BRENLIK_API int32_t port_found(int32_t base, int32_t value);

/* ---- Scroll mode ---------------------------------------------------------- */
BRENLIK_API int16_t scroll_mode_port_init(int32_t base, const card_setting *setting);
BRENLIK_API int16_t scroll_mode_data_in_ch1(int32_t base);
BRENLIK_API int16_t scroll_mode_data_in_ch2(int32_t base);
BRENLIK_API int16_t scroll_mode_scroll(int16_t *buffer, int32_t value);

/* ---- Capture control ------------------------------------------------------ */
BRENLIK_API int16_t capture_start(int32_t base, const card_setting *setting);
BRENLIK_API int16_t capture_start_soft_tri(int32_t base, const card_setting *setting);
BRENLIK_API int16_t capture_succ_chk(int32_t base);
BRENLIK_API int16_t capture_hold_chk(int32_t base);
BRENLIK_API int16_t capture_load(int32_t base, int16_t *ch1, int16_t *ch2);

/* ---- Buffer processing ---------------------------------------------------- */
BRENLIK_API int16_t data_in_gnd(int32_t value, int16_t *buffer);
BRENLIK_API int16_t data_add_va(int32_t position, int16_t *buffer);
BRENLIK_API int16_t graph_add(int16_t *sum, const int16_t *a, const int16_t *b);
BRENLIK_API int16_t graph_copy(const card_setting *setting, int16_t *destination, const int16_t *source);
BRENLIK_API int16_t graph_copy_stposi(const card_setting *setting, int16_t *destination, const int16_t *source);

/* ---- Trigger search and analysis ------------------------------------------ */
BRENLIK_API int32_t triger_find(int32_t pre, int32_t slope, int32_t level, int16_t *destination,
                                const int16_t *source);
BRENLIK_API int16_t triger_copy(int32_t pre, int32_t index, int16_t *destination, const int16_t *source);
BRENLIK_API int16_t graph_soft_filt(int32_t ignored, int16_t *destination, const int16_t *source);
BRENLIK_API int32_t capture_fill_chk(int16_t *cells, const int16_t *source);
BRENLIK_API int32_t capture_volt_chk(int16_t *cells, const int16_t *source);

/* ---- Drawing -------------------------------------------------------------- */
BRENLIK_API int16_t graph_gride(int32_t hdc, const graph_area *area);
BRENLIK_API int16_t graph_gride_1(int32_t hdc, const graph_area *area, int32_t ch1_position, int32_t ch2_position,
                                  int32_t channel_mask, int32_t pre);
BRENLIK_API int16_t graph_gride_2(int32_t hdc, const graph_area *area, int32_t ch1_position, int32_t ch2_position,
                                  int32_t channel_mask, int32_t pre);
BRENLIK_API int16_t graph_sin(int32_t hdc, const graph_area *area, const card_setting *setting,
                              const int16_t *buffer, int32_t colour);
BRENLIK_API int16_t graph_sin_x_y(int32_t hdc, const graph_area *area, const card_setting *setting,
                                  const int16_t *x_buffer, const int16_t *y_buffer);
BRENLIK_API int16_t graph_cls(int32_t hdc, int32_t width, int32_t height, const int16_t *buffer);

/* ---- Knob ----------------------------------------------------------------- */
BRENLIK_API int16_t graph_knob(int32_t hdc, const knob_area *area, int32_t value);
BRENLIK_API int32_t graph_knob_get_angel(int32_t x, int32_t y, const knob_area *area);

/* ---- Printing ------------------------------------------------------------- */
BRENLIK_API int32_t print_open(void);
BRENLIK_API int16_t printmypage(int32_t hdc);
BRENLIK_API int32_t get_print_width(int32_t hdc);
BRENLIK_API int32_t get_print_height(int32_t hdc);
BRENLIK_API int16_t pr_cursor_draw(int32_t hdc, const graph_area *area, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2);
BRENLIK_API int16_t print_close(int32_t hdc);

#ifdef __cplusplus
}
#endif

#endif /* BRENLIK_H */
