// Where the transaction pieces reach the data layer.
import { useServices } from "../../data/services";

export const useCategoryService = () => useServices().categories;
export const useRecordService = () => useServices().records;
