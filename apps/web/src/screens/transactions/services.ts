// Where the transaction pieces reach the data layer.
import { categoryService, resourceService } from "../../data/services";

export const useCategoryService = () => categoryService;
export const useRecordService = () => resourceService;
