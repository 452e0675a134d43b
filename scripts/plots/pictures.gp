# Renders the probe's data files into docs/. Called by scripts/plots.sh with
# data='<dir of .dat files>' and docs='<output dir>'.
set terminal pngcairo size 1000,620 font "DejaVu Sans,11" linewidth 1.5
set grid lw 0.5 lc rgb "#dddddd"
set key box opaque samplen 2
set style line 1 lc rgb "#1b9e77"
set style line 2 lc rgb "#d95f02"
set style line 3 lc rgb "#7570b3"
set style line 4 lc rgb "#e7298a"
set style line 5 lc rgb "#66a61e"
set style line 6 lc rgb "#a6761d"

# Low-pass magnitude response.
set output docs."/lowpass-response.png"
set title "Low-pass filter: magnitude response"
set logscale x
set xrange [20:23500]
set yrange [-60:15]
set xlabel "Frequency (Hz)"
set ylabel "Gain (dB)"
set key bottom left
plot data."/lowpass.dat" using 1:2 with lines ls 1 title "Cutoff 200 Hz, Res 0 %", \
     "" using 1:3 with lines ls 2 title "Cutoff 1000 Hz, Res 0 %", \
     "" using 1:4 with lines ls 3 title "Cutoff 5000 Hz, Res 0 %", \
     "" using 1:5 with lines ls 4 dt 2 title "Cutoff 1000 Hz, Res 50 %", \
     "" using 1:6 with lines ls 5 dt 2 title "Cutoff 1000 Hz, Res 100 %", \
     "" using 1:7 with lines ls 6 dt 2 title "Cutoff 5000 Hz, Res 100 %"
unset logscale x

# Saturation transfer curves, tube and mech side by side.
set output docs."/saturation-curves.png"
set multiplot layout 1,2 title "Saturation: static transfer curves (held input level, Dist On)"
set xrange [-1.2:1.2]
set yrange [-1.25:1.25]
set xlabel "Input"
set ylabel "Output"
set key top left
set title "Tube"
plot data."/tube.dat" using 1:2 with lines ls 1 title "10 %", "" using 1:3 with lines ls 2 title "25 %", \
     "" using 1:4 with lines ls 3 title "50 %", "" using 1:5 with lines ls 4 title "100 %", \
     x with lines lc rgb "#999999" dt 3 title "bypass"
set title "Mech"
plot data."/mech.dat" using 1:2 with lines ls 1 title "10 %", "" using 1:3 with lines ls 2 title "25 %", \
     "" using 1:4 with lines ls 3 title "50 %", "" using 1:5 with lines ls 4 title "100 %", \
     x with lines lc rgb "#999999" dt 3 title "bypass"
unset multiplot

# Compressor static curve.
set output docs."/compressor-curve.png"
set title "Compressor: static input/output curve (steady 1 kHz tone)"
set xrange [-60:0]
set yrange [-60:0]
set xlabel "Input peak (dBFS)"
set ylabel "Output peak (dBFS)"
set key top left
plot data."/compressor_static.dat" using 1:2 with lines ls 1 title "Amount 0 %", \
     "" using 1:3 with lines ls 2 title "Amount 25 %", "" using 1:4 with lines ls 3 title "Amount 50 %", \
     "" using 1:5 with lines ls 4 title "Amount 75 %", "" using 1:6 with lines ls 5 title "Amount 100 %"

# Compressor gain over time for drum hits.
set output docs."/compressor-drums.png"
set multiplot layout 2,1 title "Compressor: gain over time for drum hits at 120 bpm"
set xrange [0:2]
set key top right
set title "Input"
unset key
set xlabel ""
set ylabel "Sample"
set yrange [-1:1]
plot data."/compressor_burst.dat" using 1:2 with lines lc rgb "#555555" lw 0.5 notitle
set title "Gain applied to both channels"
set key bottom right
set xlabel "Time (s)"
set ylabel "Gain (dB)"
set yrange [*:*]
plot data."/compressor_burst.dat" using 1:3 with lines ls 1 title "Amount 25 %", \
     "" using 1:4 with lines ls 2 title "Amount 50 %", "" using 1:5 with lines ls 3 title "Amount 100 %"
unset multiplot

# Factory programs: sweep response.
set output docs."/program-responses.png"
set title "Factory programs: output level relative to a -12 dBFS sine sweep"
set logscale x
set xrange [20:20000]
set yrange [*:*]
set xlabel "Frequency (Hz)"
set ylabel "Output / input (dB)"
set key bottom left
plot for [i=1:6] data."/programs.dat" using 1:(column(i+1)) with lines ls i \
     title system("sed -n ".i."p '".data."/program_names.txt'")
