-- Reporting tables of the ERP: materials and stock, purchases and sales, receivables and payables,
-- banking, accounts and cost objects. Codes that statements compare with bound numbers are numeric, so
-- that a comparison with a numeric parameter can use the index; surrogate sequence keys are bigint.

create table orbis_fis.conta_contabil (
  conta numeric primary key,
  descricao varchar(120) not null
);

create table orbis_ger.objeto_custo (
  codigo_objeto_custo numeric primary key,
  descricao varchar(120) not null
);

-- Materials, families and groups
create table orbis_mat.familia (
  codigo_familia numeric primary key,
  nome varchar(80) not null
);

create table orbis_mat.grupo (
  codigo_familia numeric not null,
  codigo_grupo numeric not null,
  nome varchar(80) not null,
  primary key (codigo_familia, codigo_grupo)
);

create table orbis_mat.material (
  codigo_material numeric primary key,
  descricao varchar(120) not null,
  tipo_material char(1) not null,          -- 'P' product for sale, 'M' raw material, 'C' consumable
  aplicacao_direta numeric(1) not null default 0, -- 1: bought for direct use, never stocked for sale
  codigo_familia numeric,
  codigo_grupo numeric,
  unidade_estoque varchar(6) not null
);

-- Factor that turns a quantity of an entry unit into the material's stock unit.
create table orbis_mat.conversao_unidade (
  codigo_material numeric not null,
  unidade varchar(6) not null,
  fator numeric not null,
  primary key (codigo_material, unidade)
);

create table orbis_mat.almoxarifado (
  codigo_almoxarifado numeric primary key,
  codigo_empresa numeric not null,
  descricao varchar(80) not null
);
create index almoxarifado_empresa on orbis_mat.almoxarifado (codigo_empresa);

-- One record per material kept in a warehouse.
create table orbis_mat.estoque (
  codigo_almoxarifado numeric not null,
  codigo_material numeric not null,
  localizacao varchar(20),
  primary key (codigo_almoxarifado, codigo_material)
);

create table orbis_mat.movimento_estoque (
  sequencial_movimento bigint primary key,
  codigo_empresa numeric not null,
  codigo_almoxarifado numeric not null,
  codigo_material numeric not null,
  data date not null,
  tipo_movimento char(1) not null,          -- 'E' entry, 'S' issue
  quantidade numeric not null,
  peso numeric not null,                    -- quantity in the stock unit
  valor_unitario numeric not null           -- cost per stock unit (entries)
);
create index movimento_estoque_material on orbis_mat.movimento_estoque (codigo_almoxarifado, codigo_material, data);

-- Balance at the end of every day on which a material moved in a warehouse. The ERP keeps it with each
-- stock movement, so the balance at any date is the latest row at or before it: one index seek.
create table orbis_mat.saldo_estoque (
  codigo_almoxarifado numeric not null,
  codigo_material numeric not null,
  data date not null,
  codigo_empresa numeric not null,
  quantidade numeric not null,
  peso numeric not null,
  primary key (codigo_almoxarifado, codigo_material, data)
);

-- Average unit cost (per stock unit) of a material in a company after the entries of a day, kept the
-- same way as the balance.
create table orbis_mat.custo_medio_material (
  codigo_material numeric not null,
  codigo_empresa numeric not null,
  data date not null,
  custo_medio numeric not null,
  primary key (codigo_material, codigo_empresa, data)
);

create table orbis_mat.fornecedor (
  codigo_fornecedor numeric primary key,
  razao_social varchar(120) not null
);

create table orbis_mat.categoria_nota_entrada (
  sequencial_categoria_entrada bigint primary key,
  descricao varchar(80) not null
);

create table orbis_mat.nota_entrada (
  sequencial_nota_entrada bigint primary key,
  codigo_empresa numeric not null,
  codigo_fornecedor numeric,
  sequencial_categoria_entrada bigint,
  numero_nota numeric not null,
  data_entrada date not null,
  situacao char(1) not null,                -- 'F' closed, 'A' open, 'C' cancelled
  valor_total numeric not null
);
create index nota_entrada_empresa_data on orbis_mat.nota_entrada (codigo_empresa, data_entrada);
create index nota_entrada_data on orbis_mat.nota_entrada (data_entrada);

create table orbis_mat.item_entrada (
  sequencial_item_entrada bigint primary key,
  sequencial_nota_entrada bigint not null,
  codigo_material numeric not null,
  quantidade numeric not null,
  unidade_entrada varchar(6) not null,
  valor_mercadoria numeric,
  valor_ipi numeric,
  valor_icms_st numeric,
  valor_frete numeric,
  despesas_acessorias numeric,
  desconto_nota numeric
);
create index item_entrada_nota on orbis_mat.item_entrada (sequencial_nota_entrada);

create table orbis_mat.nota_saida (
  sequencial_nota_saida bigint primary key,
  codigo_empresa numeric not null,
  nota_saida numeric not null,              -- the invoice number
  codigo_cliente numeric,
  codigo_fornecedor numeric,
  data_emissao date not null,
  situacao char(1),                         -- 'I' issued, 'C' cancelled, 'D' denied
  valor_total numeric not null,
  id_nota_fiscal bigint
);
create index nota_saida_data on orbis_mat.nota_saida (data_emissao);

-- Purchase returns: the outgoing invoice that sends goods back to the supplier.
create table orbis_mat.nota_devolucao (
  id_nota_devolucao bigint primary key,
  sequencial_nota_saida bigint not null,
  sequencial_nota_entrada bigint,
  codigo_fornecedor numeric
);
create index nota_devolucao_saida on orbis_mat.nota_devolucao (sequencial_nota_saida);

-- A purchase return settled by reducing an invoice payment.
create table orbis_mat.nota_devolucao_abatimento (
  id_nota_devolucao_abatimento bigint primary key,
  id_nota_devolucao bigint not null,
  id_pagamento_fatura bigint not null,
  valor numeric not null
);
create index nota_devolucao_abatimento_pagamento on orbis_mat.nota_devolucao_abatimento (id_pagamento_fatura);

create table orbis_mat.vencimentos_nota (
  sequencial_vencimento bigint primary key,
  sequencial_nota_entrada bigint not null,
  sequencial_titulo_pagar bigint not null,
  data_vencimento date not null,
  valor_pago numeric
);
create index vencimentos_nota_nota on orbis_mat.vencimentos_nota (sequencial_nota_entrada);
create index vencimentos_nota_titulo on orbis_mat.vencimentos_nota (sequencial_titulo_pagar);

-- Sales side
create table orbis_ven.produto (
  codigo_produto numeric primary key,
  codigo_material numeric not null,
  descricao varchar(120) not null
);
create index produto_material on orbis_ven.produto (codigo_material);

create table orbis_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia bigint primary key,
  codigo_cliente numeric not null,
  sequencial_nota_entrada bigint not null,
  data date not null,
  motivo varchar(120)
);
create index boletim_ocorrencia_dev_nota on orbis_ven.boletim_ocorrencia_dev (sequencial_nota_entrada);

create table orbis_nfe.nota_fiscal (
  id_nota_fiscal bigint primary key,
  codigo_empresa numeric not null,
  numero numeric not null,
  data_emissao date not null,
  chave_acesso varchar(44)
);

create table orbis_nfe.item_nota (
  id_item_nota bigint primary key,
  id_nota_fiscal bigint not null,
  codigo_material numeric,
  quantidade numeric,                       -- in the stock unit (weight)
  quantidade_volumes numeric,
  total_item numeric
);
create index item_nota_nota on orbis_nfe.item_nota (id_nota_fiscal);

-- Receivables
create table orbis_fin.cliente (
  codigo_cliente numeric primary key,
  razao_social varchar(120) not null
);

create table orbis_fin.especie_cobranca (
  id_especie_cobranca numeric primary key,
  descricao varchar(80) not null
);

create table orbis_fin.especie_titulo (
  sequencial_especie_titulo numeric primary key,
  descricao varchar(80) not null
);

create table orbis_fin.titulo_receber (
  sequencial_titulo_receber bigint primary key,
  codigo_empresa numeric not null,
  codigo_cliente numeric not null,
  id_especie_cobranca numeric,
  sequencial_especie_titulo numeric,
  codigo_empenho numeric,
  origem char(1) not null,                  -- 'F' invoice, 'O' other, 'D' sundry revenue, 'T' transfer
  numero_titulo varchar(20) not null,
  data_emissao date not null,
  data_vencimento date not null,
  valor numeric not null
);
create index titulo_receber_empresa_emissao on orbis_fin.titulo_receber (codigo_empresa, data_emissao);
-- Titles of one company, origin and period: sales ('F') and sundry revenue ('D') read only their own.
create index titulo_receber_empresa_origem_emissao on orbis_fin.titulo_receber (codigo_empresa, origem, data_emissao);

create table orbis_fin.relacionamento_titulo_receber (
  id_relacionamento bigint primary key,
  sequencial_titulo_receber bigint not null,
  sequencial_nota_saida bigint not null
);
create index relacionamento_titulo_receber_titulo on orbis_fin.relacionamento_titulo_receber (sequencial_titulo_receber);

create table orbis_fin.tipo_baixa (
  codigo_tipo_baixa numeric primary key,
  descricao varchar(80) not null,
  tipo char(1) not null                     -- 'V' ordinary settlement; others cancel or convert
);

create table orbis_fin.recebimento_titulo (
  id_recebimento_titulo bigint primary key,
  sequencial_titulo_receber bigint not null,
  sequencial_movimento_bancario bigint not null,
  codigo_tipo_baixa numeric not null,
  data date not null,
  valor_liquido numeric not null,
  desconto1 numeric,
  desconto2 numeric,
  acrescimo1 numeric,
  acrescimo2 numeric
);
-- Covering: the period's receipts are read from the index alone.
create index recebimento_titulo_data on orbis_fin.recebimento_titulo (data)
  include (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa,
           desconto1, desconto2, acrescimo1, acrescimo2);
create index recebimento_titulo_titulo on orbis_fin.recebimento_titulo (sequencial_titulo_receber);

create table orbis_fin.recebimento_fatura (
  id_recebimento_fatura bigint primary key,
  sequencial_titulo_receber bigint not null,
  codigo_tipo_baixa numeric not null,
  data date not null,
  valor_bruto numeric not null
);
create index recebimento_fatura_data on orbis_fin.recebimento_fatura (data);

create table orbis_fin.instrucao_cobranca (
  codigo_instrucao numeric primary key,
  descricao varchar(80) not null,
  campo_modificacao char(1),
  tipo_modificacao char(1)
);

create table orbis_fin.instrucao_titulo (
  id_instrucao_titulo bigint primary key,
  sequencial_titulo_receber bigint not null,
  codigo_instrucao numeric not null,
  data date not null,
  complemento varchar(40)
);
create index instrucao_titulo_data on orbis_fin.instrucao_titulo (data);

-- Banking
create table orbis_fin.conta_corrente (
  sequencial_conta_corrente bigint primary key,
  codigo_empresa numeric not null,
  descricao varchar(80) not null
);

create table orbis_fin.especie_movimento (
  codigo_especie numeric primary key,
  descricao varchar(80) not null,
  tipo char(1) not null                     -- 'C' credit, 'D' debit, 'T' transfer
);

create table orbis_fin.historico_bancario (
  codigo_historico_bancario numeric primary key,
  descricao varchar(80) not null,
  codigo_empenho numeric,
  transferencia numeric(1) not null default 0
);

create table orbis_fin.movimento_bancario (
  sequencial_movimento_bancario bigint primary key,
  sequencial_conta_corrente bigint not null,
  codigo_especie numeric not null,
  codigo_historico numeric not null,
  data date not null,
  valor numeric not null,
  codigo_empenho numeric,
  codigo_objeto_custo numeric,
  origem char(1),                           -- 'P' payment, 'R' receipt, 'M' manual, 'C' credit
  documento varchar(30)
);
create index movimento_bancario_data on orbis_fin.movimento_bancario (data);

create table orbis_fin.credito_indefinido (
  id_credito_indefinido bigint primary key,
  sequencial_movimento_bancario bigint not null,
  tipo char(1) not null,                    -- 'A' customer advance, 'I' unidentified, 'O' other
  data date not null,
  valor numeric not null
);
create index credito_indefinido_movimento on orbis_fin.credito_indefinido (sequencial_movimento_bancario);

create table orbis_fin.credito_identificado (
  id_credito_identificado bigint primary key,
  id_credito_indefinido bigint not null,
  id_recebimento_titulo bigint not null,
  valor numeric not null
);
create index credito_identificado_recebimento on orbis_fin.credito_identificado (id_recebimento_titulo);

-- Payables
create table orbis_fin.titulo_pagar (
  sequencial_titulo_pagar bigint primary key,
  codigo_empresa numeric not null,
  codigo_fornecedor numeric not null,
  sequencial_nota_entrada bigint,
  origem char(1) not null,                  -- 'N' invoice, 'M' manual, 'A' supplier advance
  numero_titulo varchar(20) not null,
  data_emissao date not null,
  data_vencimento date not null,
  valor numeric not null
);
create index titulo_pagar_nota on orbis_fin.titulo_pagar (sequencial_nota_entrada);
create index titulo_pagar_empresa on orbis_fin.titulo_pagar (codigo_empresa);

create table orbis_fin.custo_titulo_pagar (
  id_custo_titulo_pagar bigint primary key,
  sequencial_titulo_pagar bigint not null,
  codigo_empenho numeric not null,
  codigo_objeto_custo numeric,
  valor numeric not null
);
create index custo_titulo_pagar_titulo on orbis_fin.custo_titulo_pagar (sequencial_titulo_pagar);

create table orbis_fin.pagamento_titulo (
  id_pagamento_titulo bigint primary key,
  sequencial_titulo_pagar bigint not null,
  sequencial_movimento_bancario bigint not null,
  codigo_tipo_baixa numeric not null,
  data date not null,
  valor_liquido numeric not null,
  desconto1 numeric,
  desconto2 numeric,
  acrescimo1 numeric,
  acrescimo2 numeric
);
-- Covering: the period's payments are read from the index alone.
create index pagamento_titulo_data on orbis_fin.pagamento_titulo (data)
  include (sequencial_titulo_pagar, sequencial_movimento_bancario, codigo_tipo_baixa,
           desconto1, desconto2, acrescimo1, acrescimo2);
create index pagamento_titulo_movimento on orbis_fin.pagamento_titulo (sequencial_movimento_bancario);

create table orbis_fin.pagamento_fatura (
  id_pagamento_fatura bigint primary key,
  sequencial_titulo_pagar bigint not null,
  codigo_tipo_baixa numeric not null,
  data date not null,
  valor_bruto numeric not null
);
create index pagamento_fatura_data on orbis_fin.pagamento_fatura (data);

create table orbis_fin.ocorrencia_pagar (
  id_ocorrencia_pagar numeric primary key,
  descricao varchar(80) not null,
  atualiza_titulo numeric(1) not null default 0,
  campo_modificacao char(1),
  tipo_modificacao char(1)
);

create table orbis_fin.historico_ocorrencia (
  id_historico_ocorrencia bigint primary key,
  sequencial_titulo_pagar bigint not null,
  id_ocorrencia_pagar numeric not null,
  data date not null,
  complemento varchar(40)
);
create index historico_ocorrencia_data on orbis_fin.historico_ocorrencia (data);

create table orbis_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor bigint primary key,
  sequencial_titulo_pagar bigint not null,
  codigo_fornecedor numeric not null,
  data date not null,
  valor numeric not null
);
create index adiantamento_fornecedor_titulo on orbis_fin.adiantamento_fornecedor (sequencial_titulo_pagar);
