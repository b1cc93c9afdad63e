// The chart wrapper: one chart of the chart library on a canvas, sized to its element. The
// library is loaded with the first chart drawn, so screens without charts never load it.
import { useEffect, useRef } from "react";
import type { ECharts, EChartsCoreOption } from "echarts/core";

export type ChartOption = EChartsCoreOption;

export interface ChartProps {
  option: ChartOption;
  height?: number;
  label: string;
  /** Any value that changes with the colours (such as the chart theme key): a change redraws. */
  theme?: unknown;
}

let library: Promise<typeof import("./chart-library")> | undefined;
const loadLibrary = () => (library ??= import("./chart-library"));

export function Chart({ option, height = 280, label, theme }: ChartProps) {
  const element = useRef<HTMLDivElement>(null);
  const chart = useRef<ECharts | null>(null);
  const latest = useRef(option);
  latest.current = option;
  // An option whose frame came before the library did: drawn as soon as the chart exists.
  const waiting = useRef(false);

  useEffect(() => {
    const node = element.current;
    if (!node) return;
    let gone = false;
    let observer: ResizeObserver | null = null;
    void loadLibrary().then(({ init }) => {
      if (gone) return;
      const instance = init(node, undefined, { renderer: "canvas" });
      chart.current = instance;
      observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => instance.resize());
      observer?.observe(node);
      if (waiting.current) {
        waiting.current = false;
        instance.setOption(latest.current, { notMerge: true });
      }
    });
    return () => {
      gone = true;
      observer?.disconnect();
      chart.current?.dispose();
      chart.current = null;
    };
  }, []);

  useEffect(() => {
    const frame = requestAnimationFrame(() => {
      if (chart.current) chart.current.setOption(option, { notMerge: true });
      else waiting.current = true;
    });
    return () => cancelAnimationFrame(frame);
  }, [option, theme]);

  return <div ref={element} className="vrn-chart" role="img" aria-label={label} style={{ height, width: "100%" }} />;
}
